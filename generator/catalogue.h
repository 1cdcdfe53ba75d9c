#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generator/install_paths.h"
#include "generator/letter_case.h"
#include "generator/random_source.h"
#include "platform/directory_reader.h"

namespace yarrowin {

/// Whether `list` holds `name` without regard to letter case (CompareNoCase), for every
/// letter.
bool ContainsNoCase(const std::vector<std::string>& list, std::string_view name);

/// The model directories below ModelsDir that are not hidden or system and whose names the game
/// can read from the list file (platform::GameSpelling), sorted without regard to case, of
/// names equal that way the byte-wise smallest alone; empty when ModelsDir is not a directory.
/// The directories left out for their names go to `left_out` when given.
std::vector<std::string> ListModels(const InstallPaths& paths, const DirectoryReader& reader,
                                    std::vector<std::string>* left_out = nullptr);

/// The models pre-selected at start-up, in this order, when they are available.
inline const std::vector<std::string> kDefaultModels = {"male", "female", "cyborg", "crakhor"};

/// The default selection for the available models: each default model that is available,
/// in the default order. Where names ignore case the literal lowercase name is used;
/// elsewhere the available model's spelling, so that its directory can be entered.
std::vector<std::string> DefaultPreselection(const std::vector<std::string>& available,
                                             PathStyle style = kNativeStyle);

/// The .pcx files (any letter case) of a model's directory that are not directories, hidden
/// or system and whose names the game can read from the list file, sorted without regard to
/// case and names equal that way byte-wise; throws IoError when the directory cannot be
/// entered.
std::vector<std::string> ListSkins(const InstallPaths& paths, std::string_view model,
                                   const DirectoryReader& reader);

/// A skin file name without its last four characters (the ".pcx").
std::string_view SkinName(std::string_view file_name);

/// Whether a skin file may be given to a bot: not an icon (*_i) and not the weapon image.
bool IsAcceptableSkin(std::string_view file_name);

/// A model's skin list prepared for drawing.
struct SkinChoices {
  std::vector<std::string> skin_names;   ///< SkinName of each file, in list order
  std::vector<std::uint8_t> acceptable;  ///< IsAcceptableSkin of each file (1 or 0)
  bool any_acceptable = false;           ///< whether any draw can ever succeed
};

/// Prepares a skin list (as ListSkins gives it) for ChooseSkin.
SkinChoices PrepareSkins(const std::vector<std::string>& skin_files);

/// Draws a skin: none at once for an empty list, else up to 10 draws until an acceptable
/// file comes up. Returns the index into `choices.skin_names`. `Random` is a RandomSource; a
/// run passes its concrete generator, so that the draws are inlined.
template <typename Random>
std::optional<std::size_t> ChooseSkin(const SkinChoices& choices, Random& random) {
  // ModelCatalogue::ChooseSkinIndex draws the same way.
  constexpr int kSkinDraws = 10;
  const auto count = static_cast<std::int32_t>(choices.skin_names.size());
  if (count == 0) return std::nullopt;
  for (int draw = 0; draw < kSkinDraws; ++draw) {
    const auto index = static_cast<std::size_t>(random.RandomIndex(count));
    if (choices.acceptable[index]) return index;
  }
  return std::nullopt;
}

/// Thrown when no selected model has a usable skin, instead of drawing for ever.
class NoUsableSkinError : public std::runtime_error {
 public:
  NoUsableSkinError();
};

/// A drawn model and skin; both point into the catalogue and stay valid while it lives.
struct ModelAndSkin {
  std::string_view model;
  std::string_view skin;
  std::size_t model_index = 0;  ///< the model's place in the selection
  std::size_t skin_index = 0;   ///< the skin's place in the model's skin list
};

/// The selected models of one run with their skin lists, each read at the model's first draw
/// (or ahead of it, see ReadAhead) and reused for the rest of the run.
class ModelCatalogue {
 public:
  /// A catalogue over `selected` (not empty); nothing is read yet.
  ModelCatalogue(const InstallPaths& paths, const DirectoryReader& reader,
                 std::vector<std::string> selected);
  /// Stops the reading ahead, if any, and waits for its threads.
  ~ModelCatalogue();
  ModelCatalogue(const ModelCatalogue&) = delete;
  ModelCatalogue& operator=(const ModelCatalogue&) = delete;

  /// Starts `threads` threads that read the selection's folders in its order, ahead of the
  /// models' first draws, until StopReadingAhead. A draw takes its model's skins from there
  /// or reads them itself when no thread has begun to; a folder that could not be read ahead
  /// is read again at its model's draw, so that its error ends the run as before. The draws
  /// are those of reading each folder at its first draw. The reader must then take calls from
  /// several threads at once.
  void ReadAhead(unsigned threads);
  /// Ends the reading ahead: the reads under way end, no new ones begin. Draws go on reading
  /// what was not read.
  void StopReadingAhead();

  /// Draws a model, then its skin, and again from the whole selection until a skin comes up.
  /// Throws IoError when a drawn model's directory cannot be entered, NoUsableSkinError when
  /// no selected model has an acceptable skin.
  template <typename Random>
  ModelAndSkin ChooseModelAndSkin(Random& random) {
    const SkinIndex drawn = ChooseSkinIndex(random);
    return ModelAndSkin{selected_[drawn.model], skins_[drawn.model].skin_names[drawn.skin],
                        drawn.model, drawn.skin};
  }

  /// Where a drawn model and skin are: the model's place in the selection and the skin's in
  /// the model's skin list.
  struct SkinIndex {
    std::size_t model;
    std::size_t skin;
  };

  /// The draws of ChooseModelAndSkin, giving only where the model and skin are: a run that
  /// has the line pieces of a model and skin ready need not look at their names.
  template <typename Random>
  SkinIndex ChooseSkinIndex(Random& random) {
    const auto count = static_cast<std::int32_t>(selected_.size());
    for (;;) {
      const auto model = static_cast<std::size_t>(random.RandomIndex(count));
      // An unreadable model is read again when drawn, so that its error ends the run.
      if (state_[model] == State::kUnread || state_[model] == State::kUnreadable) Obtain(model);
      // The draws of ChooseSkin, from a model's small summary: over thousands of models the
      // skin lists themselves are not in the processor's caches.
      const DrawSummary& summary = summaries_[model];
      if (summary.files > 0) {
        for (int draw = 0; draw < kSkinDraws; ++draw) {
          const auto index = static_cast<std::size_t>(
              random.RandomIndex(static_cast<std::int32_t>(summary.files)));
          const bool acceptable = summary.files <= kMaskFiles
                                      ? ((summary.acceptable >> index) & 1U) != 0
                                      : skins_[model].acceptable[index] != 0;
          if (acceptable) return SkinIndex{model, index};
        }
      }
      if (hopeless_ > 0 && AllHopeless()) throw NoUsableSkinError();
    }
  }

  /// The model at `model_index` of the selection.
  const std::string& Model(std::size_t model_index) const { return selected_[model_index]; }
  /// The name of the skin at `skin_index` of a drawn model.
  std::string_view Skin(std::size_t model_index, std::size_t skin_index) const {
    return skins_[model_index].skin_names[skin_index];
  }

  /// The skins of the model at `model_index`, once it has been drawn.
  const SkinChoices& Choices(std::size_t model_index) const { return skins_[model_index]; }

  /// Calls `before_read` before and `after_read` after each read (or try) of a model's
  /// directory from now on, on the thread that draws, and around each wait for a read ahead,
  /// `after_read` also when the read fails (it must not throw); an empty function calls
  /// nothing. A run that draws ahead lets the lines it has go on while a read, which may be
  /// slow, takes long.
  void CallAroundEachRead(std::function<void()> before_read, std::function<void()> after_read) {
    before_read_ = std::move(before_read);
    after_read_ = std::move(after_read);
  }

 private:
  enum class State : std::uint8_t { kUnread, kUsable, kHopeless, kUnreadable };
  // What the drawing of a skin needs of a read model: its number of files and, for up to
  // kMaskFiles of them, which are acceptable, one bit each.
  struct DrawSummary {
    std::uint64_t acceptable = 0;
    std::size_t files = 0;
  };
  static constexpr std::size_t kMaskFiles = 64;
  static constexpr int kSkinDraws = 10;
  struct Ahead;
  // Makes the model at `index` ready to draw from: its skins read ahead, or read now.
  void Obtain(std::size_t index);
  void Read(std::size_t index);
  // Takes the skins of the model at `index`, now in skins_, into the drawing's state.
  void Adopt(std::size_t index);
  void ReadAheadOnThisThread();
  bool AllHopeless();

  const InstallPaths& paths_;
  const DirectoryReader& reader_;
  std::vector<std::string> selected_;
  std::vector<SkinChoices> skins_;
  std::vector<State> state_;
  std::vector<DrawSummary> summaries_;
  std::size_t usable_ = 0;
  std::size_t hopeless_ = 0;
  std::function<void()> before_read_;
  std::function<void()> after_read_;
  std::unique_ptr<Ahead> ahead_;
};

}  // namespace yarrowin
