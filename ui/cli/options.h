#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/run_settings.h"
#include "ui/cli/version.h"

namespace yarrowin::cli {

/// What the program is asked to do.
enum class Command : std::uint8_t { kWindows, kCreate, kListModels, kHelp, kVersion };

/// The options of one start of the program.
struct CliOptions {
  Command command = Command::kWindows;
  std::int32_t count = kDefaultBotCount;
  /// The models named with --models, as typed; none: the default pre-selection.
  std::optional<std::vector<std::string>> models;
  bool all_models = false;
  /// Both file names already through the window's normalisers.
  std::string list_file_name{kDefaultListFileName};
  std::string names_file_name{kDefaultNamesFileName};
  /// --list -: the lines go to standard output, and no file is written.
  bool list_to_output = false;
  std::optional<std::uint64_t> seed;
  bool verbose = false;
};

/// Options, or the reason they are not usable.
struct ParsedOptions {
  CliOptions options;
  std::string error;  ///< empty when the options are usable
};

/// Reads the arguments that follow the program's name with getopt_long, so not from two
/// threads at once. No argument starts the windows; --help (-h) anywhere but as a value gives
/// the help; --version (-V) and --list-models stand alone; the options of --create come with
/// it, as "--name value" or "--name=value", the last value of each counting; long options may
/// be abbreviated while unambiguous; "--" ends the options; no operand is taken.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

/// The bot count that `text` gives, read as the spin edit reads its text; none when the text
/// does not spell an integer of the 32-bit range.
std::optional<std::int32_t> ReadCount(std::string_view text);

/// The names of a --models value: split at commas; an empty value names no model.
std::vector<std::string> SplitModels(std::string_view value);

}  // namespace yarrowin::cli
