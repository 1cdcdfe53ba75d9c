/*
 * Builds the application window and both forms on it, and takes them down in reverse order before
 * emptying the thread's message queue.
 */
#include "tests/ui/win32/open_windows.h"

#include <windows.h>

#include <commctrl.h>

#include "ui/logic/texts.h"
#include "ui/win32/form.h"

namespace yarrowin::ui {

OpenWindows::OpenWindows(const std::string& program_dir) {
  // A function-local static runs once per process, so later fixtures don't register the same class
  // names again.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    win32::Form::RegisterClasses(::GetModuleHandleW(nullptr));
    return true;
  }();
  (void)registered;
  application = std::make_unique<win32::ApplicationWindow>(text::kApplicationTitle);
  form6 = std::make_unique<TForm6>();
  form5 = std::make_unique<TForm5>(program_dir, *form6);
  form5->Create(application->Handle());
  form6->Create(application->Handle());
  application->SetMainWindow(form5->Handle());
  application->Show();
  form5->Show();
  Pump();
}

OpenWindows::~OpenWindows() {
  // Reset here because members are otherwise destroyed after this body, too late for the loop
  // below to remove messages posted as they close.
  form5.reset();
  form6.reset();
  application.reset();
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void OpenWindows::Pump() { win32::Form::ProcessPendingMessages(); }

}  // namespace yarrowin::ui
