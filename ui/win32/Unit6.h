#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/logic/views.h"
#include "ui/win32/form.h"

namespace yarrowin::ui {

/// The progress window "Bot Creation" on the Windows API: shows how far a run has come and is
/// the user's only way to stop it. Closing it (Cancel or the close box) only hides it; it
/// lives on for the next run. It holds no logic: the main window's rules drive it.
class TForm6 final : public win32::Form, public ProgressView {
 public:
  /// The window's object; no window exists before Create.
  TForm6() = default;

  /// Creates the window with its controls, hidden, always on top, owned by `owner`.
  void Create(HWND owner);

  // The controls, in parent order.
  HWND Panel1 = nullptr;
  HWND GroupBox1 = nullptr;
  HWND ProgressBar1 = nullptr;
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND SpeedButton1 = nullptr;

  void ShowProgress() override;
  void SetRange(std::int32_t count) override;
  void ShowPosition(std::int32_t position, const std::string& counter) override;
  bool IsShown() const override;
  void CloseProgress() override;

 private:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override;
  /// Escape cancels; Enter presses the focused Cancel (Space does so by itself).
  bool KeyPressed(HWND control, WPARAM key) override;
  /// Cancel: closes (hides) the window.
  void SpeedButton1Click();

  // Whether the window is shown to the user: still so while it is minimised or hidden with
  // its minimised owner, no longer once it was closed.
  bool shown_ = false;
};

}  // namespace yarrowin::ui
