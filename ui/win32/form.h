#pragma once

// What the two windows have in common: a top-level window of a single, non-sizable border
// with system menu and minimise box, built from a layout table, its accelerators, the busy
// pointer, and the thread's message loop.

#include <windows.h>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "ui/logic/layout.h"
#include "ui/win32/window_style.h"

namespace yarrowin::ui::win32 {

/// The window class of both windows.
inline constexpr wchar_t kFormClass[] = L"YarrowinForm";

/// A top-level window with the controls of one layout table.
class Form {
 public:
  /// The window's object; no window exists before CreateForm.
  Form() = default;
  /// Destroys the window if it still exists.
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  /// The window, null before Create.
  HWND Handle() const { return window_; }
  /// The windows of the table's controls, in table order (control i has the id first + i).
  const std::vector<HWND>& Controls() const { return controls_; }
  /// The tooltip control that shows the controls' hints.
  HWND Hints() const { return tooltip_; }
  /// The regular font of the layout, which the window and its controls draw in.
  HFONT LayoutFont() const { return fonts_->Regular(); }
  /// The pixels per inch the window is laid out for: its screen's.
  int Dpi() const { return dpi_; }

  /// Registers the window classes of the forms and their controls; once, before any window.
  static void RegisterClasses(HINSTANCE instance);
  /// Runs the message loop until the program is asked to quit; returns the exit status.
  static int RunMessageLoop();
  /// Handles the messages that are pending, then returns. A request to quit found among them
  /// is left for the message loop.
  static void ProcessPendingMessages();
  /// Ends the program at once with `status`: the message loop returns it without handling
  /// any message still pending.
  static void Quit(int status);
  /// Shows the busy pointer over every window of the program, or the normal one again.
  static void SetBusy(bool busy);

 protected:
  /// Creates the window, hidden, owned by `owner`, with a client area of `width` by `height`
  /// and the controls of `table` (ids from `first_id`); Tab visits the controls named in
  /// `tab_order`, in that order.
  void CreateForm(HWND owner, std::string_view caption, int width, int height, DWORD ex_style,
                  std::span<const layout::Control> table, int first_id,
                  std::span<const std::string_view> tab_order = {});
  /// The window of the control called `name` in the table; throws layout::UnknownControl when
  /// the table has none.
  HWND ControlNamed(std::string_view name) const;
  /// Handles one message of the window; the default passes it to the system.
  virtual LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam);
  /// Sees each message the message loop takes from the queue for this window or one of its
  /// controls, before it is handled (the pointer's moves and rests, keys, clicks); the default
  /// does nothing.
  virtual void Queued(const MSG& message);
  /// A key pressed in `control` of this window, before the control sees it; whether it was
  /// handled here. The default presses a focused speed button on Enter, as Space does.
  virtual bool KeyPressed(HWND control, WPARAM key);
  /// Called when the window has been laid out again for a screen of another scale; the
  /// default does nothing.
  virtual void ScaleChanged();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static bool TranslateAccelerator(const MSG& message);
  static bool TranslateTab(const MSG& message);
  static bool TranslateKey(const MSG& message);
  // The control that takes the keyboard: the one that had it last, or the first in tab order.
  HWND FocusTarget() const;
  // The next (or previous) control in tab order after `from`.
  HWND NextTabStop(HWND from, bool backwards) const;
  static void Dispatch(MSG& message);

  HWND window_ = nullptr;
  // Lays the window and its controls out for `dpi`; `suggested` is where the system asks the
  // window to go, or null to keep its place.
  void ApplyDpi(int dpi, const RECT* suggested);
  // Sizes the window so that its client area is the table's at `dpi`.
  void FitClientArea(int dpi);

  HWND tooltip_ = nullptr;
  std::unique_ptr<Fonts> fonts_ = std::make_unique<Fonts>();
  int dpi_ = kLayoutDpi;
  int client_width_ = 0;
  int client_height_ = 0;
  DWORD ex_style_ = 0;
  // The font the window was given; the system's window procedure keeps none.
  HFONT font_ = nullptr;
  std::span<const layout::Control> table_;
  std::vector<HWND> controls_;
  std::vector<HWND> tab_stops_;  // in tab order
  HWND last_focus_ = nullptr;
};

}  // namespace yarrowin::ui::win32
