#include "ui/win32/spin_edit.h"

#include <commctrl.h>

#include <string>

#include "platform/ansi_text.h"
#include "ui/logic/bot_count.h"
#include "ui/win32/window_style.h"
#include "ui/win32/window_text.h"

namespace yarrowin::ui::win32 {

namespace {

constexpr int kEditId = 1;
constexpr int kButtonsId = 2;
constexpr int kButtonsWidth = 15;
constexpr UINT_PTR kSubclassId = 1;
// The buttons' own position never reaches an end of their range: every press is turned into
// a step of the text and the position stays where it is.
constexpr int kButtonsRange = 100;

// The edit box: the Up and Down keys step the spin edit.
LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR /*id*/,
                          DWORD_PTR /*data*/) {
  switch (message) {
    case WM_KEYDOWN:
      if (wparam == VK_UP || wparam == VK_DOWN) {
        StepSpinEdit(::GetParent(edit), wparam == VK_UP ? 1 : -1);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(edit, EditProc, kSubclassId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(edit, message, wparam, lparam);
}

// The window's own copy of the edit's text, as any window keeps its text.
void MirrorText(HWND spin_edit) {
  const std::wstring text = WindowText(SpinEditBox(spin_edit));
  ::DefWindowProcW(spin_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Where the spin edit keeps the scale its form is laid out for.
constexpr wchar_t kDpiProperty[] = L"YarrowinDpi";

// The buttons' width at the spin edit's scale.
int ButtonsWidth(HWND spin_edit) {
  const auto dpi = reinterpret_cast<INT_PTR>(::GetPropW(spin_edit, kDpiProperty));
  return Scaled(kButtonsWidth, dpi > 0 ? static_cast<int>(dpi) : DpiOf(spin_edit));
}

// The edit fills the whole spin edit with the border, text place and margins of every other
// edit of the windows; the buttons stand inside its border at the right, above it, and the
// text keeps clear of them.
void LayOutParts(HWND spin_edit) {
  RECT client{};
  ::GetClientRect(spin_edit, &client);
  HWND edit = SpinEditBox(spin_edit);
  ::SetWindowPos(edit, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT inside{};
  ::GetClientRect(edit, &inside);
  ::MapWindowPoints(edit, spin_edit, reinterpret_cast<POINT*>(&inside), 2);
  const int width = ButtonsWidth(spin_edit);
  ::SetWindowPos(SpinButtons(spin_edit), HWND_TOP, inside.right - width, inside.top, width,
                 inside.bottom - inside.top, SWP_NOACTIVATE);
}

void CreateParts(HWND spin_edit) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  const std::wstring text = WindowText(spin_edit);
  HWND edit = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_LEFT | ES_AUTOHSCROLL, 0, 0, 1, 1, spin_edit,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance, nullptr);
  ::SetWindowSubclass(edit, EditProc, kSubclassId, 0);
  HWND buttons = ::CreateWindowExW(
      0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, spin_edit,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonsId)), instance, nullptr);
  ::SendMessageW(buttons, UDM_SETRANGE32, static_cast<WPARAM>(-kButtonsRange), kButtonsRange);
  ::SendMessageW(buttons, UDM_SETPOS32, 0, 0);
  // At the size asked for, above the edit: the buttons widen themselves as they are made.
  LayOutParts(spin_edit);
}

// A new font gives the edit the margins of that font, as every edit has; the right one then
// makes room for the buttons.
void KeepTextClearOfButtons(HWND spin_edit) {
  HWND edit = SpinEditBox(spin_edit);
  const auto margins = static_cast<DWORD>(::SendMessageW(edit, EM_GETMARGINS, 0, 0));
  ::SendMessageW(edit, EM_SETMARGINS, EC_RIGHTMARGIN,
                 MAKELPARAM(0, HIWORD(margins) + ButtonsWidth(spin_edit)));
}

LRESULT CALLBACK SpinEditProc(HWND spin_edit, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      CreateParts(spin_edit);
      return 0;
    case WM_SIZE:
      LayOutParts(spin_edit);
      return 0;
    case WM_SETTEXT:
      // The edit holds the text; its change notice copies it back here.
      return ::SetWindowTextW(SpinEditBox(spin_edit), reinterpret_cast<const wchar_t*>(lparam));
    case WM_COMMAND:
      if (LOWORD(wparam) == kEditId && HIWORD(wparam) == EN_CHANGE) MirrorText(spin_edit);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->idFrom == kButtonsId && header->code == UDN_DELTAPOS) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
        if (change->iDelta != 0) StepSpinEdit(spin_edit, change->iDelta > 0 ? 1 : -1);
        ::SetFocus(SpinEditBox(spin_edit));
        return TRUE;  // the buttons' own position stays
      }
      return 0;
    }
    case WM_SETFONT:
      ::SendMessageW(SpinEditBox(spin_edit), WM_SETFONT, wparam, lparam);
      KeepTextClearOfButtons(spin_edit);
      return 0;
    case WM_GETFONT:
      return ::SendMessageW(SpinEditBox(spin_edit), WM_GETFONT, 0, 0);
    case WM_SETFOCUS:
      // Given the keyboard by the window (at start, by Tab) the count is selected, so that a
      // typed one replaces it; a click goes to the edit itself and puts the caret there.
      ::SetFocus(SpinEditBox(spin_edit));
      ::SendMessageW(SpinEditBox(spin_edit), EM_SETSEL, 0, -1);
      return 0;
    case WM_NCDESTROY:
      ::RemovePropW(spin_edit, kDpiProperty);
      break;
    case WM_ENABLE:
      ::EnableWindow(SpinEditBox(spin_edit), static_cast<BOOL>(wparam));
      ::EnableWindow(SpinButtons(spin_edit), static_cast<BOOL>(wparam));
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(spin_edit, message, wparam, lparam);
}

}  // namespace

void RegisterSpinEditClass(HINSTANCE instance) {
  RegisterWindowClass(instance, {kSpinEditClass, SpinEditProc, IDC_IBEAM, COLOR_WINDOW});
}

HWND SpinEditBox(HWND spin_edit) { return ::GetDlgItem(spin_edit, kEditId); }

HWND SpinButtons(HWND spin_edit) { return ::GetDlgItem(spin_edit, kButtonsId); }

void SetSpinEditDpi(HWND spin_edit, int dpi) {
  ::SetPropW(spin_edit, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

void StepSpinEdit(HWND spin_edit, int steps) {
  HWND edit = SpinEditBox(spin_edit);
  const std::string text = platform::Narrow(WindowText(edit));
  const std::wstring stepped =
      platform::Widen(ui::SteppedText(text, steps, ui::kBotCountIncrement));
  ::SetWindowTextW(edit, stepped.c_str());
  // The caret goes to the end, as after typing the new value.
  const auto end = static_cast<LPARAM>(stepped.size());
  ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
}

}  // namespace yarrowin::ui::win32
