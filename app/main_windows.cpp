// Start-up on Windows: with arguments, the command line, writing to the console the program
// was started from, or where there is none showing a usage error or a failure in a box;
// without, the application window titled "Yarrowin", the main window
// created first, the progress window created hidden, then the message loop until the main
// window is closed.

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/platform.h"
#include "platform/stop_request.h"
#include "ui/cli/command_line.h"
#include "ui/logic/error_report.h"
#include "ui/logic/models_ahead.h"
#include "ui/logic/texts.h"
#include "ui/win32/Unit5.h"
#include "ui/win32/Unit6.h"
#include "ui/win32/application.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/form.h"

namespace {

// Whether a standard stream was given to the program (a file or pipe it was redirected to,
// or a console).
bool StreamGiven(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A program without a console of its own writes to the console it was started from; a
// stream redirected to a file or a pipe stays where it was sent. Whether standard error
// goes anywhere: redirected, or to that console.
bool AttachToParentConsole() {
  const bool out_given = StreamGiven(STD_OUTPUT_HANDLE);
  const bool err_given = StreamGiven(STD_ERROR_HANDLE);
  if (out_given && err_given) return true;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return err_given;
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return err_given;
  // Both the system's handles (which tell whether standard error is a terminal) and the C
  // streams (which std::cout and std::cerr write through) go to the console.
  FILE* reopened = nullptr;
  if (!out_given && ::freopen_s(&reopened, "CONOUT$", "w", stdout) == 0) {
    ::SetStdHandle(STD_OUTPUT_HANDLE, console);
  }
  if (!err_given && ::freopen_s(&reopened, "CONOUT$", "w", stderr) == 0) {
    ::SetStdHandle(STD_ERROR_HANDLE, console);
  }
  return true;
}

int RunCommandLine(int argc, wchar_t* argv[]) {
  namespace cli = yarrowin::cli;
  const bool has_console = AttachToParentConsole();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(yarrowin::platform::Narrow(argv[i]));
  const cli::CliEnvironment environment = cli::ProcessEnvironment(nullptr);
  int status = 0;
  if (has_console) {
    status = cli::RunCommandLine(args, environment);
  } else {
    // Started from a shortcut, a scheduled task or Explorer: what standard error would have
    // said of a usage error or a failure is shown in a box; a run that succeeds stays silent.
    std::ostringstream err;
    const cli::CliEnvironment boxed{environment.program_path, environment.out, err, false,
                                    environment.out_error};
    status = cli::RunCommandLine(args, boxed);
    std::string text = err.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (status != cli::kStatusDone && !text.empty()) {
      namespace ui = yarrowin::ui;
      // A refused run's notices come as the window's notices do, without an icon.
      const UINT icon = status == cli::kStatusRefused ? 0 : MB_ICONERROR;
      ::MessageBoxW(nullptr, yarrowin::platform::Widen(text).c_str(),
                    yarrowin::platform::Widen(ui::text::kApplicationTitle).c_str(), MB_OK | icon);
    }
  }
  // A stopped run has cleaned up; the process now ends as Ctrl+C ends a console program.
  const int reason = yarrowin::platform::StopRequested();
  if (reason != 0 && status == cli::kStatusStoppedBase + reason) {
    yarrowin::platform::EndAsStopped(reason);
  }
  return status;
}

int RunWindows() {
  namespace ui = yarrowin::ui;
  namespace win32 = yarrowin::ui::win32;

  // Read while the windows are made.
  const std::string program_path = yarrowin::platform::ExecutablePath(nullptr);
  ui::ModelsAhead models(program_path, yarrowin::NativeDirectoryReader());

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS |
                                                     ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                                     ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  win32::Form::RegisterClasses(::GetModuleHandleW(nullptr));

  win32::ApplicationWindow application(ui::text::kApplicationTitle);
  ui::TForm6 Form6;
  ui::TForm5 Form5(program_path, Form6);
  Form5.Rules().TakeModelsFrom(models);
  Form5.Create(application.Handle());
  Form6.Create(application.Handle());
  application.SetMainWindow(Form5.Handle());

  application.Show();
  Form5.Show();
  return win32::Form::RunMessageLoop();
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc > 1) return RunCommandLine(argc, argv);
  try {
    return RunWindows();
  } catch (...) {
    // Only the start-up itself gets here (every handler reports its own failures).
    namespace ui = yarrowin::ui;
    const std::string text = ui::ErrorReportText(std::current_exception());
    ::MessageBoxW(nullptr, yarrowin::platform::Widen(text).c_str(),
                  yarrowin::platform::Widen(ui::text::kApplicationTitle).c_str(),
                  MB_OK | MB_ICONERROR);
    return 1;
  }
}
