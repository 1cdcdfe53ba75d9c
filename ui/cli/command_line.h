#pragma once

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
inline constexpr int kStatusStopped = 130;

/// What the command line needs of the process it runs in.
struct CliEnvironment {
  std::string program_path;  ///< the full path of the running executable
  std::ostream& out;         ///< standard output
  std::ostream& err;         ///< standard error
  bool err_is_terminal = false;
  SteadyClock clock = std::chrono::steady_clock::now;
  const DirectoryReader& reader = NativeDirectoryReader();
};

/// The environment of this process: its executable (`argv0` where the system cannot tell),
/// std::cout, std::cerr, whether standard error is a terminal, the steady clock, the disk.
CliEnvironment ProcessEnvironment(const char* argv0);

/// Carries out the command line `args` (the arguments after the program's name; not empty)
/// and returns the exit status: writes the bot list for --create, lists the models, prints
/// the usage or the version. Never opens a window.
int RunCommandLine(const std::vector<std::string>& args, const CliEnvironment& environment);

}  // namespace yarrowin::cli
