#pragma once

#include <chrono>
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

/// The skin draws of one bot's model: none at once for a model without files, else up to 10
/// draws of a file (RandomIndex of `files`) until one that `acceptable` (index -> bool) takes;
/// the index of that file. `Random` is a RandomSource; a run passes its concrete generator,
/// so that the draws are inlined.
template <typename Random, typename Acceptable>
std::optional<std::size_t> DrawAcceptableSkin(std::size_t files, Acceptable&& acceptable,
                                              Random& random) {
  constexpr int kSkinDraws = 10;
  if (files == 0) return std::nullopt;
  const auto count = static_cast<std::int32_t>(files);
  for (int draw = 0; draw < kSkinDraws; ++draw) {
    const auto index = static_cast<std::size_t>(random.RandomIndex(count));
    if (acceptable(index)) return index;
  }
  return std::nullopt;
}

/// Draws a skin from a prepared list (DrawAcceptableSkin over it); the index into
/// `choices.skin_names`.
template <typename Random>
std::optional<std::size_t> ChooseSkin(const SkinChoices& choices, Random& random) {
  return DrawAcceptableSkin(
      choices.skin_names.size(), [&](std::size_t index) { return choices.acceptable[index] != 0; },
      random);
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

/// Thrown by a draw whose wait for a folder read was given up (ModelCatalogue::Abandon, or the
/// wait's own call said so): the line being drawn is cut off there.
struct WaitAbandoned {};

/// The selected models of one run with their skin lists, each read at the model's first draw
/// (on the drawing thread, or on threads of the catalogue's own: ReadOnThreads) and reused for
/// the rest of the run.
///
/// Which thread touches what: skins_, summaries_, state_ and the counts belong to the thread
/// that draws. Another thread (a run's formatting) may read Choices and Skin of a model only
/// through lines drawn after the model's first draw, handed over under a lock, which orders
/// the drawing's writes before its reads. The reading threads share only Threads (in the
/// source), under its mutex.
class ModelCatalogue {
 public:
  /// A catalogue over `selected` (not empty); nothing is read yet.
  ModelCatalogue(const InstallPaths& paths, const DirectoryReader& reader,
                 std::vector<std::string> selected);
  /// Stops the reading on threads, if any, without waiting for reads under way.
  ~ModelCatalogue();
  ModelCatalogue(const ModelCatalogue&) = delete;
  ModelCatalogue& operator=(const ModelCatalogue&) = delete;

  /// How a draw comes to a folder that no reading thread has taken yet.
  enum class DrawsRead {
    kThemselves,  ///< it reads it itself, at once (a stop still wakes it out of the read)
    kNever,       ///< it asks a thread and waits, so that its wait can always be given up
  };
  /// Before the first draw: has the folders read on up to `threads` threads of the
  /// catalogue's own: with `ahead` they read every folder in the selection's order before its
  /// model is drawn, and a draw takes what they read, or waits for a read under way; a folder
  /// no thread has taken yet the draw reads as `draws` says. A read made ahead that failed is
  /// made again at the model's draw, so that only the draw's read ends the run, with the same
  /// error at the same line; the draws are those of reading at the draw. The threads are only
  /// a saving: the draws read for themselves when the system gives no thread, and a read that
  /// failed for want of a descriptor or memory is made again once no thread is in a read any
  /// more. The reader must take calls from several threads at once, and outlive the reads
  /// under way.
  void ReadOnThreads(unsigned threads, bool ahead, DrawsRead draws);
  /// Ends the reading on threads: no read begins from now on, and none under way is waited
  /// for (a folder that hangs never holds the caller); the draws read what is left.
  void StopReadingOnThreads();
  /// Waits until every reading thread has ended, after StopReadingOnThreads, for `within` at
  /// most; whether they have. For a caller whose reader must not outlive their calls, or who
  /// needs what they hold back; a run never waits for them otherwise.
  bool WaitForReadingThreads(std::chrono::milliseconds within);
  /// From any thread: a draw that waits for a read, and every later one that would, ends
  /// with WaitAbandoned.
  void Abandon();

  /// Calls `on_wait` on the drawing thread with false before a draw reads a folder or waits
  /// for a read, and with true after every `period` of a wait; when it answers no, the draw
  /// ends with WaitAbandoned. A run that draws ahead passes on the lines it has first; one
  /// whose windows must stay responsive handles their events while it waits. An empty
  /// function calls nothing.
  void CallWhileWaiting(std::function<bool(bool waited)> on_wait,
                        std::chrono::milliseconds period) {
    on_wait_ = std::move(on_wait);
    wait_period_ = period;
  }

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
      // From a model's small summary: over thousands of models the skin lists themselves are
      // not in the processor's caches.
      const DrawSummary& summary = summaries_[model];
      const std::optional<std::size_t> skin = DrawAcceptableSkin(
          summary.files,
          [&](std::size_t index) {
            return summary.files <= kMaskFiles ? ((summary.acceptable >> index) & 1U) != 0
                                               : skins_[model].acceptable[index] != 0;
          },
          random);
      if (skin) return SkinIndex{model, *skin};
      if (hopeless_ > 0 && AllHopeless()) throw NoUsableSkinError();
    }
  }

  /// What the drawing of a skin needs of a read model: its number of files and, for up to
  /// kMaskFiles of them, which are acceptable (bit i for file i; none for more files).
  struct DrawSummary {
    std::uint64_t acceptable = 0;
    std::size_t files = 0;
  };
  static constexpr std::size_t kMaskFiles = 64;
  /// The summary of the model at `model_index`: no files until the drawing has read it. For
  /// the thread that draws.
  const DrawSummary& Summary(std::size_t model_index) const { return summaries_[model_index]; }
  /// How many models are selected.
  std::size_t size() const { return selected_.size(); }

  /// Whether every selected model has been read: no draw reads a folder or waits any more.
  bool AllRead() const { return usable_ + hopeless_ == selected_.size(); }

  /// The model at `model_index` of the selection.
  const std::string& Model(std::size_t model_index) const { return selected_[model_index]; }
  /// The name of the skin at `skin_index` of a drawn model.
  std::string_view Skin(std::size_t model_index, std::size_t skin_index) const {
    return skins_[model_index].skin_names[skin_index];
  }

  /// The skins of the model at `model_index`, once it has been drawn.
  const SkinChoices& Choices(std::size_t model_index) const { return skins_[model_index]; }

 private:
  // What the drawing knows of a model: not read yet; read, with a skin a bot can get, or
  // with none; or found unreadable while looking for any usable model (read again when drawn).
  enum class State : std::uint8_t { kUnread, kUsable, kHopeless, kUnreadable };
  struct Threads;
  // Makes the model at `index` ready to draw from: its skins read on a thread, or read now.
  void Obtain(std::size_t index);
  void ReadHere(std::size_t index);
  // Takes the skins of the model at `index` into the drawing's state.
  void Adopt(std::size_t index, SkinChoices skins);
  bool AllHopeless();

  const InstallPaths& paths_;
  const DirectoryReader& reader_;
  std::vector<std::string> selected_;
  std::vector<SkinChoices> skins_;
  std::vector<State> state_;
  std::vector<DrawSummary> summaries_;
  std::size_t usable_ = 0;
  std::size_t hopeless_ = 0;
  std::function<bool(bool waited)> on_wait_;
  std::chrono::milliseconds wait_period_{0};
  std::shared_ptr<Threads> threads_;
  DrawsRead draws_read_ = DrawsRead::kThemselves;
};

}  // namespace yarrowin
