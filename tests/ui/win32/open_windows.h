#pragma once

#include <memory>
#include <string>

#include "ui/win32/Unit5.h"
#include "ui/win32/Unit6.h"
#include "ui/win32/application.h"

namespace yarrowin::ui {

/// The program's windows as it opens them, for the tests of the Win32 views: the window
/// classes registered once, the application window, the progress window and the main window
/// over the installation whose program folder is `program_dir`, shown, and their first
/// messages handled.
class OpenWindows {
 public:
  explicit OpenWindows(const std::string& program_dir);
  /// Closes the windows and drops the messages left, so that a quit asked for by one test is
  /// not left for the next.
  ~OpenWindows();
  OpenWindows(const OpenWindows&) = delete;
  OpenWindows& operator=(const OpenWindows&) = delete;

  /// Handles the messages that are waiting.
  static void Pump();

  std::unique_ptr<win32::ApplicationWindow> application;
  std::unique_ptr<TForm6> form6;
  std::unique_ptr<TForm5> form5;
};

}  // namespace yarrowin::ui
