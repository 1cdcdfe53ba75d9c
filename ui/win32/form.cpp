#include "ui/win32/form.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/ansi_text.h"
#include "platform/platform.h"
#include "ui/logic/error_report.h"
#include "ui/logic/texts.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/controls.h"
#include "ui/win32/dialogs.h"

namespace yarrowin::ui::win32 {

namespace {

// A single, non-sizable border; system menu and minimise box, no maximise box.
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

bool busy_pointer = false;
// The status the program ends with once Quit was called.
std::optional<int> quit_status;

Form* FormOf(HWND window) {
  if (window == nullptr) return nullptr;
  wchar_t name[32] = {};
  ::GetClassNameW(window, name, 32);
  if (std::wstring_view(name) != kFormClass) return nullptr;
  return reinterpret_cast<Form*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

Form::~Form() {
  if (window_ != nullptr && ::IsWindow(window_)) {
    ClearAccessibleNames(controls_);
    ::DestroyWindow(window_);
  }
}

void Form::RegisterClasses(HINSTANCE instance) {
  RegisterWindowClass(instance, {kFormClass, WindowProc, IDC_ARROW, COLOR_BTNFACE, true});
  RegisterControlClasses(instance);
}

void Form::CreateForm(HWND owner, std::string_view caption, int width, int height, DWORD ex_style,
                      std::span<const layout::Control> table, int first_id,
                      std::span<const std::string_view> tab_order) {
  client_width_ = width;
  client_height_ = height;
  ex_style_ = ex_style;
  const std::wstring title = platform::Widen(caption);
  window_ = ::CreateWindowExW(ex_style, kFormClass, title.c_str(), kFormStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, width, height, owner, nullptr,
                              ::GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw std::runtime_error("The window could not be created");
  // Laid out for the scale of the screen the window is on.
  dpi_ = DpiOf(window_);
  fonts_ = std::make_unique<Fonts>(dpi_);
  const SIZE size =
      WindowSizeFor(kFormStyle, ex_style, Scaled(width, dpi_), Scaled(height, dpi_), dpi_);
  ::SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitClientArea(dpi_);
  ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->Regular()), FALSE);
  tooltip_ = MakeTooltip(window_);
  table_ = table;
  controls_ = BuildControls(table, first_id, window_, *fonts_, tooltip_, dpi_);
  for (const std::string_view name : tab_order) tab_stops_.push_back(ControlNamed(name));
  NameForAssistiveTechnology(table, controls_);
  CentreOnScreen(window_);
}

void Form::ApplyDpi(int dpi, const RECT* suggested) {
  // The new fonts first: the old ones stay until no control draws in them.
  auto fonts = std::make_unique<Fonts>(dpi);
  dpi_ = dpi;
  ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->Regular()), FALSE);
  ScaleControls(table_, controls_, *fonts, dpi);
  fonts_ = std::move(fonts);
  const SIZE size = WindowSizeFor(kFormStyle, ex_style_, Scaled(client_width_, dpi),
                                  Scaled(client_height_, dpi), dpi);
  if (suggested != nullptr) {
    ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    ::SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  FitClientArea(dpi);
  ::InvalidateRect(window_, nullptr, TRUE);
  ScaleChanged();
}

void Form::ScaleChanged() {}

void Form::FitClientArea(int dpi) {
  // The frame the system draws may be of another scale than the one asked for (a system that
  // scales no frames): the client area decides.
  RECT client{};
  ::GetClientRect(window_, &client);
  const int dx = Scaled(client_width_, dpi) - client.right;
  const int dy = Scaled(client_height_, dpi) - client.bottom;
  if (dx == 0 && dy == 0) return;
  RECT frame{};
  ::GetWindowRect(window_, &frame);
  ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + dx,
                 frame.bottom - frame.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Form::ControlNamed(std::string_view name) const {
  return controls_.at(static_cast<std::size_t>(layout::IndexOf(table_, name)));
}

LRESULT Form::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFONT) {
    font_ = reinterpret_cast<HFONT>(wparam);
    return 0;
  }
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(font_);
  if (message == WM_DPICHANGED) {
    // The window moved to a screen of another scale: the whole layout is built again for it,
    // where the system suggests.
    ApplyDpi(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
    return 0;
  }
  if (message == WM_ACTIVATE) {
    // The keyboard goes back to where it was when the window was last active.
    if (LOWORD(wparam) == WA_INACTIVE) {
      HWND focus = ::GetFocus();
      if (focus != nullptr && ::IsChild(window_, focus)) last_focus_ = focus;
    } else if (HIWORD(wparam) == 0) {
      HWND target = FocusTarget();
      ::SetFocus(target != nullptr ? target : window_);
      return 0;
    }
  }
  return ::DefWindowProcW(window_, message, wparam, lparam);
}

namespace {

bool TakesFocus(HWND control) {
  return control != nullptr && ::IsWindowEnabled(control) && ::IsWindowVisible(control);
}

}  // namespace

HWND Form::FocusTarget() const {
  if (last_focus_ != nullptr && ::IsWindow(last_focus_) && ::IsWindowEnabled(last_focus_)) {
    return last_focus_;
  }
  for (HWND control : tab_stops_) {
    if (TakesFocus(control)) return control;
  }
  return nullptr;
}

HWND Form::NextTabStop(HWND from, bool backwards) const {
  const auto count = static_cast<std::ptrdiff_t>(tab_stops_.size());
  if (count == 0) return nullptr;
  // The tab stop that is or holds `from` (a spin edit holds its edit box); from elsewhere
  // Tab starts at the first and Shift+Tab at the last.
  std::ptrdiff_t at = backwards ? count : -1;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    HWND control = tab_stops_[static_cast<std::size_t>(i)];
    if (control == from || ::IsChild(control, from)) at = i;
  }
  for (std::ptrdiff_t step = 1; step <= count; ++step) {
    std::ptrdiff_t i = backwards ? at - step : at + step;
    i = ((i % count) + count) % count;
    if (TakesFocus(tab_stops_[static_cast<std::size_t>(i)])) {
      return tab_stops_[static_cast<std::size_t>(i)];
    }
  }
  return nullptr;
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* form = static_cast<Form*>(create->lpCreateParams);
    form->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  Form* form = reinterpret_cast<Form*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_SETCURSOR && busy_pointer) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return TRUE;
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (form != nullptr) form->window_ = nullptr;
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  if (form == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  // Nothing may unwind through the system's frames: what a handler lets escape is shown in
  // the error box, as any failure that reaches the top of a handler is.
  try {
    return form->Message(message, wparam, lparam);
  } catch (...) {
    const std::string text = ErrorReportText(std::current_exception());
    ShowMessageBox(window, platform::Widen(text::kApplicationTitle), platform::Widen(text), true);
    return 0;
  }
}

bool Form::TranslateAccelerator(const MSG& message) {
  if (message.message != WM_SYSCHAR) return false;
  Form* form = FormOf(::GetAncestor(message.hwnd, GA_ROOT));
  if (form == nullptr || !::IsWindowEnabled(form->window_)) return false;
  HWND button =
      FindAccelerator(form->table_, form->controls_, static_cast<wchar_t>(message.wParam));
  if (button == nullptr) return false;
  ::SendMessageW(button, BM_CLICK, 0, 0);
  return true;
}

bool Form::TranslateTab(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  Form* form = FormOf(::GetAncestor(message.hwnd, GA_ROOT));
  if (form == nullptr) return false;
  HWND focus = ::GetFocus();
  // Tab and Shift+Tab move the keyboard through the controls in table order.
  HWND next = form->NextTabStop(focus, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
  if (next != nullptr) ::SetFocus(next);
  return true;
}

bool Form::TranslateKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  Form* form = FormOf(::GetAncestor(message.hwnd, GA_ROOT));
  if (form == nullptr || !::IsWindowEnabled(form->window_)) return false;
  return form->KeyPressed(message.hwnd, message.wParam);
}

bool Form::KeyPressed(HWND control, WPARAM key) {
  if (key != VK_RETURN || !IsSpeedButton(control)) return false;
  ::SendMessageW(control, BM_CLICK, 0, 0);
  return true;
}

void Form::Queued(const MSG& /*message*/) {}

void Form::Dispatch(MSG& message) {
  if (message.hwnd != nullptr) {
    if (Form* form = FormOf(::GetAncestor(message.hwnd, GA_ROOT))) form->Queued(message);
  }
  if (TranslateAccelerator(message) || TranslateTab(message) || TranslateKey(message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

int Form::RunMessageLoop() {
  MSG message{};
  while (!quit_status) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) return static_cast<int>(message.wParam);
    Dispatch(message);
  }
  return *quit_status;
}

void Form::Quit(int status) {
  quit_status = status;
  ::PostQuitMessage(status);
}

void Form::ProcessPendingMessages() {
  MSG message{};
  while (!quit_status && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
    // A stop asked for by the end of the session ends the run before anything else is
    // handled, so the session's end finds the run over.
    if (platform::StopRequested() != 0) return;
  }
}

void Form::SetBusy(bool busy) {
  busy_pointer = busy;
  // The pointer changes at once, not only when it next moves.
  ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

}  // namespace yarrowin::ui::win32
