#pragma once

// The run: what Create List does, from the checks to the list file in place. Its story is
// here, and for each bot: draw, show, write; drawing_ahead.h has the faster way of the same for
// long runs, bot_line.h the lines' format.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "generator/bot_line.h"
#include "generator/install_paths.h"
#include "generator/name_list.h"
#include "generator/progress_sink.h"
#include "generator/random_source.h"
#include "generator/run_settings.h"
#include "platform/directory_reader.h"
#include "platform/stop_request.h"

namespace yarrowin {

/// Thrown by a run whose names file does not fit in memory; the list file is left as it was.
class NamesTooLarge : public std::runtime_error {
 public:
  /// The failure for the names file named `names_file_name`: "Not enough memory to read the
  /// names file <name>".
  explicit NamesTooLarge(const std::string& names_file_name);
};

/// The notice for a names file that does not exist.
std::string MissingNamesNotice(const InstallPaths& paths, std::string_view names_file_name);
/// The notice for a names file without names.
std::string EmptyNamesNotice(std::string_view names_file_name);
/// The notice for a run without selected models.
extern const std::string kNoModelsNotice;

/// Writes the bot list file for `settings`: refuses with notices when names or models are
/// missing, else writes one line per bot with progress and cancellation through `sink`.
/// The list file is replaced only when the run ends (finished or cancelled); a failure
/// leaves it as it was (but see ProgressSink::ListWrittenInPart), ends the progress display
/// and throws (IoError for the file system, NoUsableSkinError, std::invalid_argument for a
/// negative count, NamesTooLarge when the names file does not fit in memory, RunStopped when a stop
/// was asked for at any time before the list file took the earlier one's place). A Cancel while the
/// next line waits for a folder read that does not end (windows only:
/// ProgressSink::HandlesEventsWhileWaiting) ends the run with the lines shown. `reader` must
/// outlive the folder reads under way at the run's end, which the run leaves to end on their own
/// (the program's reader lives as long as the process). `names` receives the names loaded by this
/// run; the earlier ones are let go first. A failed file-system step's IoError names the file it
/// concerns: the names file, the model, or else the list file, as the settings name them.
void BotListRun(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, NameList& names);

/// Where a run's lines go in place of the list file: called with each block of lines in
/// turn, on a thread of the run's own; may throw to end the run.
using ListWrite = std::function<void(std::string_view bytes)>;

/// BotListRun with the lines handed to `write`: no list file is created, replaced or left
/// behind.
void BotListRun(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, NameList& names,
                const ListWrite& write);

}  // namespace yarrowin
