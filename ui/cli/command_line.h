#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/directory_reader.h"
#include "ui/cli/console_sink.h"

namespace yarrowin::cli {

/// Exit statuses of the command line.
inline constexpr int kStatusDone = 0;
inline constexpr int kStatusRefused = 1;  ///< a notice refused the run
inline constexpr int kStatusFailed = 2;   ///< the run failed (the error box's text is shown)
inline constexpr int kStatusUsage = 64;   ///< the arguments are not usable
/// A run stopped from outside returns this plus the signal's number (on Windows: 2 for
/// Ctrl+C and Ctrl+Break, 1 for the console's close); the program then ends by that signal.
inline constexpr int kStatusStoppedBase = 128;

/// What the command line needs of the process it runs in.
struct CliEnvironment {
  std::string program_path;  ///< the full path of the running executable
  std::ostream& out;         ///< standard output
  std::ostream& err;         ///< standard error
  bool err_is_terminal = false;
  /// The errno of the first write to `out` that failed, 0 while none did.
  std::function<int()> out_error = [] { return 0; };
  SteadyClock clock = std::chrono::steady_clock::now;
  const DirectoryReader& reader = NativeDirectoryReader();
};

/// The environment of this process: its executable (`argv0` where the system cannot tell),
/// standard output through a CheckedOutput, std::cerr, whether standard error is a terminal,
/// the steady clock, the disk.
CliEnvironment ProcessEnvironment(const char* argv0);

/// Carries out the command line `args` (the arguments after the program's name; not empty)
/// and returns the exit status: writes the bot list for --create, lists the models, prints
/// the usage or the version. Never opens a window. A failed write to standard output is a
/// failure ("yarrowin: write error: <reason>"), but a closed pipe ends it without a word.
int RunCommandLine(const std::vector<std::string>& args, const CliEnvironment& environment);

}  // namespace yarrowin::cli
