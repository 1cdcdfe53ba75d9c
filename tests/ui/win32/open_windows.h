#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/game_installation.h"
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

/// A test of the Win32 views over a made-up game installation: the test fills `game`, then
/// opens the windows with Open; they are closed after each test.
class OpenWindowsTest : public ::testing::Test {
 protected:
  /// Opens the windows over `game`.
  void Open() {
    windows = std::make_unique<OpenWindows>(game.ProgramPath());
    application = windows->application.get();
    form6 = windows->form6.get();
    form5 = windows->form5.get();
  }
  void TearDown() override { windows.reset(); }

  static void Pump() { OpenWindows::Pump(); }

  testing::GameInstallation game;
  std::unique_ptr<OpenWindows> windows;
  win32::ApplicationWindow* application = nullptr;
  TForm6* form6 = nullptr;
  TForm5* form5 = nullptr;
};

}  // namespace yarrowin::ui
