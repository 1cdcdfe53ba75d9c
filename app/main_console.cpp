// Start-up of yarrowin.com, the console twin of yarrowin.exe in the same folder. A console
// program, so that cmd and PowerShell wait for it and it prints where it was typed; typed as
// "yarrowin", it is found before yarrowin.exe. With arguments, the command line; without,
// starts yarrowin.exe's windows and returns at once.

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/io_error.h"
#include "platform/platform.h"
#include "platform/stop_request.h"
#include "ui/cli/command_line.h"
#include "ui/logic/error_report.h"

namespace {

// Starts the program beside this one whose name differs only in ending with ".exe".
int StartWindows() {
  std::wstring path = yarrowin::platform::Widen(yarrowin::platform::ExecutablePath(nullptr));
  const std::size_t dot = path.find_last_of(L".\\");
  if (dot != std::wstring::npos && path[dot] == L'.') path.erase(dot);
  path += L".exe";
  std::wstring command_line = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    // Worded as every other failure: the file, and the run-time's text.
    const yarrowin::IoError failure =
        yarrowin::platform::SystemError(static_cast<int>(::GetLastError()));
    std::cerr << "yarrowin: " << yarrowin::platform::Narrow(path) << ": "
              << yarrowin::ui::ErrorReportText(failure.what()) << '\n';
    return 1;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc <= 1) return StartWindows();
  namespace cli = yarrowin::cli;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(yarrowin::platform::Narrow(argv[i]));
  const int status = cli::RunCommandLine(args, cli::ProcessEnvironment(nullptr));
  // A stopped run has cleaned up; the process now ends as Ctrl+C ends a console program.
  const int reason = yarrowin::platform::StopRequested();
  if (reason != 0 && status == cli::kStatusStoppedBase + reason) {
    yarrowin::platform::EndAsStopped(reason);
  }
  return status;
}
