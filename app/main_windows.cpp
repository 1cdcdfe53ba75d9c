// Start-up on Windows: the application window titled "Yarrowin", the main window created
// first, the progress window created hidden, then the message loop until the main window is
// closed.

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

#include "generator/ansi_text.h"
#include "generator/platform.h"
#include "ui/logic/error_report.h"
#include "ui/logic/texts.h"
#include "ui/win32/Unit5.h"
#include "ui/win32/Unit6.h"
#include "ui/win32/application.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/form.h"

namespace {

int RunWindows() {
  namespace ui = yarrowin::ui;
  namespace win32 = yarrowin::ui::win32;

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS |
                                                     ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                                     ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  win32::Form::RegisterClasses(::GetModuleHandleW(nullptr));

  win32::ApplicationWindow application(ui::text::kApplicationTitle);
  ui::TForm6 Form6;
  ui::TForm5 Form5(yarrowin::platform::ExecutablePath(nullptr), Form6);
  Form5.Create(application.Handle());
  Form6.Create(application.Handle());
  application.SetMainWindow(Form5.Handle());

  application.Show();
  Form5.Show();
  return win32::Form::RunMessageLoop();
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  (void)argv;
  if (argc > 1) {
    // The command line goes here: with arguments the program is to run without windows,
    // writing to the console it was started from
    // (AttachConsole(ATTACH_PARENT_PROCESS), then RunCommandLine from ui/cli). Until that
    // entry is part of the program, arguments are ignored and the windows start.
  }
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
