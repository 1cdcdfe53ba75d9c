#pragma once

// The application's own window: it carries the application title in the task bar and owns
// both windows of the program, which keep their own captions.

#include <windows.h>

#include <string_view>

namespace yarrowin::ui::win32 {

/// The window class of the application window.
inline constexpr wchar_t kApplicationClass[] = L"YarrowinApplication";

/// A window of no size at the centre of the screen, titled with the application title.
/// Minimising it (WM_SYSCOMMAND SC_MINIMIZE) hides the windows it owns, restoring it shows
/// them again, and activating it (from the task bar) activates the window of the program that
/// was active last.
class ApplicationWindow {
 public:
  /// Creates the window, hidden, titled `title`.
  explicit ApplicationWindow(std::string_view title);
  /// Destroys the window, and with it the windows it still owns.
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  /// The window, the owner of both windows of the program.
  HWND Handle() const { return window_; }
  /// The window that a close from the task bar is handed to.
  void SetMainWindow(HWND main) { main_ = main; }
  /// Shows the task bar entry, without taking the activation.
  void Show();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  HWND main_ = nullptr;
};

}  // namespace yarrowin::ui::win32
