#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "generator/install_paths.h"
#include "generator/name_list.h"
#include "generator/random_source.h"
#include "generator/run_settings.h"
#include "platform/directory_reader.h"
#include "platform/stop_request.h"

namespace yarrowin {

/// How a run reaches the windows. The run calls these in the order documented on each.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  /// During the checks, once per failed check: a modal notice with `text`; returns when closed.
  virtual void ShowNotice(const std::string& text) = 0;
  /// Once, after the checks passed: show progress with range 0 to count at position 0 and
  /// disable the main window.
  virtual void BeginProgress(std::int32_t count) = 0;
  /// After every written line: advance by one and show "<index> of <count>".
  virtual void StepProgress(std::int32_t index, std::int32_t count) = 0;
  /// After every StepProgress: whether the progress display is still open.
  virtual bool ProgressOpen() = 0;
  /// When ProgressOpen answered no: enable the main window again.
  virtual void RestoreMainWindow() = 0;
  /// Last after every line: process pending window events.
  virtual void PumpMessages() = 0;
  /// Once at the end, also when the run fails: close progress, enable and raise the main window.
  virtual void EndProgress() = 0;
  /// Just before EndProgress, only when the run fails or is stopped after it began writing its
  /// list file in place (a folder that takes no new file): the list file has lost its earlier
  /// lines and holds those written so far. Does nothing unless the sink reports it.
  virtual void ListWrittenInPart() {}
};

/// Thrown by a run whose names file does not fit in memory; the list file is left as it was.
class NamesTooLarge : public std::runtime_error {
 public:
  /// The failure for the names file named `names_file_name`: "Not enough memory to read the
  /// names file <name>".
  explicit NamesTooLarge(const std::string& names_file_name);
};

/// One bot line without its line end: five double-quoted fields, one space between, nothing
/// escaped, "/" between model and skin.
std::string FormatBotLine(std::string_view dll, std::string_view name, std::string_view model,
                          std::string_view skin, std::string_view source, std::string_view profile);

/// Appends FormatBotLine(...) and CR LF to `out`.
void AppendBotLine(std::string& out, std::string_view dll, std::string_view name,
                   std::string_view model, std::string_view skin, std::string_view source,
                   std::string_view profile);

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
/// and throws (IoError for the file system,
/// NoUsableSkinError, std::invalid_argument for a negative count, NamesTooLarge when the
/// names file does not fit in memory, RunStopped when a stop was asked for during the run).
/// `names` receives the names loaded by this run; the earlier ones are let go first.
/// A failed file-system step's IoError names the file it concerns: the names file, the
/// model, or else the list file, as the settings name them.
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
