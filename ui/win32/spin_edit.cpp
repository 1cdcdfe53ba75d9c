#include "ui/win32/spin_edit.h"

#include <commctrl.h>

#include <string>

#include "generator/ansi_text.h"
#include "ui/logic/bot_count.h"

namespace yarrowin::ui::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr int kButtonsWidth = 15;
// The buttons' own position never reaches an end of their range: every press is turned into
// a step of the text and the position stays where it is.
constexpr int kButtonsRange = 100;
constexpr wchar_t kButtonsProperty[] = L"YarrowinSpinButtons";
constexpr wchar_t kIncrementProperty[] = L"YarrowinSpinIncrement";

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

LRESULT CALLBACK SpinEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                              UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  switch (message) {
    case WM_KEYDOWN:
      if (wparam == VK_UP || wparam == VK_DOWN) {
        StepSpinEdit(edit, wparam == VK_UP ? 1 : -1);
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->code == UDN_DELTAPOS && header->hwndFrom == SpinButtons(edit)) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
        if (change->iDelta != 0) StepSpinEdit(edit, change->iDelta > 0 ? 1 : -1);
        if (::GetFocus() != edit) ::SetFocus(edit);
        return TRUE;  // the buttons' own position stays
      }
      break;
    }
    case WM_NCDESTROY:
      ::RemovePropW(edit, kButtonsProperty);
      ::RemovePropW(edit, kIncrementProperty);
      ::RemoveWindowSubclass(edit, SpinEditProc, kSubclassId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

void AttachSpinButtons(HWND edit, std::int32_t increment) {
  RECT client{};
  ::GetClientRect(edit, &client);
  HWND buttons = ::CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE,
                                   client.right - kButtonsWidth, 0, kButtonsWidth, client.bottom,
                                   edit, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(buttons, UDM_SETRANGE32, static_cast<WPARAM>(-kButtonsRange), kButtonsRange);
  ::SendMessageW(buttons, UDM_SETPOS32, 0, 0);
  // The typed text ends before the buttons.
  ::SendMessageW(edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, kButtonsWidth + 1));
  ::SetPropW(edit, kButtonsProperty, buttons);
  ::SetPropW(edit, kIncrementProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(increment)));
  ::SetWindowSubclass(edit, SpinEditProc, kSubclassId, 0);
}

HWND SpinButtons(HWND edit) { return static_cast<HWND>(::GetPropW(edit, kButtonsProperty)); }

void StepSpinEdit(HWND edit, int steps) {
  const auto increment =
      static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(::GetPropW(edit, kIncrementProperty)));
  const std::string text = platform::Narrow(WindowText(edit));
  const std::wstring stepped = platform::Widen(ui::SteppedText(text, steps, increment));
  ::SetWindowTextW(edit, stepped.c_str());
  // The caret goes to the end, as after typing the new value.
  ::SendMessageW(edit, EM_SETSEL, stepped.size(), stepped.size());
}

}  // namespace yarrowin::ui::win32
