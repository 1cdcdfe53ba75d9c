#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "generator/catalogue.h"
#include "generator/line_output.h"
#include "generator/name_list.h"
#include "generator/run_settings.h"

namespace yarrowin {

/// One bot line without its line end: five double-quoted fields, one space between, nothing
/// escaped, "/" between model and skin.
std::string FormatBotLine(std::string_view dll, std::string_view name, std::string_view model,
                          std::string_view skin, std::string_view source, std::string_view profile);

/// Appends FormatBotLine(...) and CR LF to `out`.
void AppendBotLine(std::string& out, std::string_view dll, std::string_view name,
                   std::string_view model, std::string_view skin, std::string_view source,
                   std::string_view profile);

/// The pieces of one run's lines: "<dll>" "<name>" "<model>/<skin>" "<source>" "<profile>"
/// and CR LF is the head up to the name's opening quote, the name, a middle for each model and
/// skin from the name's closing quote to the profile's opening quote, and a tail for each
/// profile with the line end. Every piece but the names is made once a run and copied as it
/// is into each line. A model's middles are made when its first line is resolved (in a long
/// run all of them then), on the output's formatting thread, which alone uses the pieces once
/// the output runs; the drawing reads a model's skins before any of its lines are queued, and
/// leaves them as they are.
class LinePieces {
 public:
  /// The pieces of a run over `settings`, drawing from `catalogue` and `names`, which stay as
  /// they are while the pieces live.
  LinePieces(const RunSettings& settings, const ModelCatalogue& catalogue, const NameList& names);

  /// What every line starts with.
  std::string_view head() const { return head_; }

  /// The lines of `count` bots' draws into `lines` (LineOutput::Resolve); throws IoError for
  /// a model or skin the game cannot read from the list file, at the first line that needs
  /// it.
  void Resolve(const LineOutput::Drawn* drawn, std::size_t count, LineOutput::Line* lines);

 private:
  static constexpr std::size_t kNotDrawn = static_cast<std::size_t>(-1);
  static constexpr std::size_t kLinesForAllMiddles = 16;
  std::string_view Middle(std::size_t model, std::size_t skin);
  std::size_t AddModel(std::size_t model);

  const ModelCatalogue& catalogue_;
  const NameList& names_;
  std::string_view source_;
  PieceArena arena_;
  std::string_view head_;
  std::vector<std::string_view> tails_;
  std::vector<std::size_t> first_middle_;
  std::vector<std::string_view> middles_;
  bool all_middles_at_once_;
};

}  // namespace yarrowin
