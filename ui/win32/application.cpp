#include "ui/win32/application.h"

#include <stdexcept>
#include <string>

#include "platform/ansi_text.h"
#include "ui/win32/window_style.h"

namespace yarrowin::ui::win32 {

namespace {

// Posted to itself when activated, so that the activation moves on once it is complete.
constexpr UINT kActivateLastPopup = WM_APP + 1;

}  // namespace

ApplicationWindow::ApplicationWindow(std::string_view title) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  RegisterWindowClass(instance, {kApplicationClass, WindowProc, nullptr, -1, true});

  const std::wstring text = platform::Widen(title);
  // A popup without a sizing border may have no size at all; the caption gives it its task
  // bar entry and system menu.
  window_ =
      ::CreateWindowExW(0, kApplicationClass, text.c_str(),
                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                        ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                        0, nullptr, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("The application window could not be created");
}

ApplicationWindow::~ApplicationWindow() {
  if (window_ != nullptr && ::IsWindow(window_)) ::DestroyWindow(window_);
}

void ApplicationWindow::Show() { ::ShowWindow(window_, SW_SHOWNOACTIVATE); }

LRESULT CALLBACK ApplicationWindow::WindowProc(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<ApplicationWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) ::PostMessageW(window, kActivateLastPopup, 0, 0);
      break;
    case kActivateLastPopup: {
      if (::IsIconic(window)) return 0;
      HWND popup = ::GetLastActivePopup(window);
      if (popup != window && ::IsWindowVisible(popup) && ::IsWindowEnabled(popup)) {
        ::SetForegroundWindow(popup);
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      // The windows of the program go with the task bar entry and come back with it.
      if ((wparam & 0xFFF0) == SC_MINIMIZE) {
        ::ShowOwnedPopups(window, FALSE);
        ::ShowWindow(window, SW_MINIMIZE);
        return 0;
      }
      if ((wparam & 0xFFF0) == SC_RESTORE && ::IsIconic(window)) {
        ::ShowWindow(window, SW_RESTORE);
        ::ShowOwnedPopups(window, TRUE);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing the task bar entry is closing the main window, which may refuse.
      if (self != nullptr && self->main_ != nullptr) ::PostMessageW(self->main_, WM_CLOSE, 0, 0);
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (self != nullptr) self->window_ = nullptr;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace yarrowin::ui::win32
