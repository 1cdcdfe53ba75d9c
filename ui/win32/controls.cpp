#include "ui/win32/controls.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/ansi_text.h"
#include "ui/win32/spin_edit.h"
#include "ui/win32/window_text.h"

namespace yarrowin::ui::win32 {

namespace {

using layout::Control;
using layout::Kind;

// What a panel or speed button keeps of its own.
struct PanelState {
  // Points at the row in the caller's table, not at a copy, so the table must live as long as the
  // panel.
  const Control* control = nullptr;
  // Borrowed: deleting the state frees no font, so new fonts must be sent with WM_SETFONT before
  // the old ones go.
  HFONT font = nullptr;
};

struct ButtonState {
  bool tracking = false;  // the left button went down on it and is still held
};

// Gives null before WM_NCCREATE has stored a state and again after WM_NCDESTROY has cleared it, so
// callers test the result. State must be the type that was stored.
template <typename State>
State* StateOf(HWND window) {
  return reinterpret_cast<State*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

template <typename State>
void CreateState(HWND window, State* state) {
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}

// For WM_PAINT only: the BeginPaint and EndPaint pair validates the update region, without which
// the system would keep asking for a repaint.
void PaintPanel(HWND window, const PanelState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  const std::wstring caption = WindowText(window);
  if (state.control != nullptr && state.control->kind == Kind::kGroupBox) {
    DrawGroupBox(dc, client, caption, state.font);
  } else {
    // DrawBevel gives back the rectangle in which the caption is then centred. A panel without a
    // table row gets no bevel.
    RECT inside = DrawBevel(dc, client,
                            state.control != nullptr ? state.control->bevel : layout::Bevel::kNone);
    if (!caption.empty()) {
      const HGDIOBJ old_font = ::SelectObject(dc, state.font);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
      // A file name is shown as it is: an "&" in it marks nothing.
      ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &inside,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      ::SelectObject(dc, old_font);
    }
  }
  ::EndPaint(window, &paint);
}

// The font and text messages of the controls we draw ourselves: each keeps the font it is
// given and draws itself again when its font, text or state changes.
template <typename State>
LRESULT FontOrTextMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, State* state) {
  switch (message) {
    case WM_SETFONT:
      if (state != nullptr) state->font = reinterpret_cast<HFONT>(wparam);
      // The low word of lparam is the sender's wish for an immediate redraw; ScaleControls sends
      // TRUE, so a change of scale repaints the panel.
      if (LOWORD(lparam) != 0) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state != nullptr ? state->font : nullptr);
    default: {
      // PanelProc sends WM_SETTEXT this way. The default handling stores the new text first; the
      // repaint asked for afterwards then reads it back through WindowText.
      const LRESULT result = ::DefWindowProcW(window, message, wparam, lparam);
      ::InvalidateRect(window, nullptr, TRUE);
      return result;
    }
  }
}

void DrawSpeedButton(const DRAWITEMSTRUCT& item);

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  PanelState* state = StateOf<PanelState>(window);
  switch (message) {
    // The create parameter is the table row that CreateControl passed for panels. The break
    // matters: the default handling of WM_NCCREATE must still run, as it sets the window text and
    // lets the creation go on.
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      auto* made = new PanelState;
      made->control = static_cast<const Control*>(create->lpCreateParams);
      CreateState(window, made);
      break;
    }
    case WM_NCDESTROY:
      delete state;
      // Clearing the slot makes a message that still arrives find null instead of the deleted
      // state.
      CreateState<PanelState>(window, nullptr);
      break;
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETTEXT:
      return FontOrTextMessage(window, message, wparam, lparam, state);
    case WM_PAINT:
      if (state != nullptr) {
        PaintPanel(window, *state);
        return 0;
      }
      break;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // CtlType is tested first because hwndItem holds a window only for controls; for an
      // owner-drawn menu it holds a menu handle.
      if (item->CtlType == ODT_BUTTON && IsSpeedButton(item->hwndItem)) {
        DrawSpeedButton(*item);
        return TRUE;
      }
      break;
    }
    // The controls on a panel report to the window, which holds the handlers.
    case WM_COMMAND:
    case WM_NOTIFY:
      // The parameters go up unchanged, so the form sees the id and handle of the control itself.
      // On nested panels each level passes the message one parent further, and the handler's
      // result comes back the same way.
      return ::SendMessageW(::GetParent(window), message, wparam, lparam);
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// A speed button is the system's push button, drawn by its parent (as the design draws it) so
// that assistive technology sees a push button named by its caption. The mouse is handled
// here: a click presses it without taking the keyboard, which only Tab brings to it; Space
// and the focus are the system's.
constexpr UINT_PTR kSpeedButtonSubclass = 1;

// Draws the whole button from the state bits in `item`, so a press, a change of focus or disabling
// needs no other drawing code. The device context belongs to the system, hence the old font is
// selected again at the end.
void DrawSpeedButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  ::DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  const std::wstring caption = WindowText(item.hwndItem);
  RECT text_rect = rect;
  // The caption moves one pixel right and down with the pressed face; the frame and the focus mark
  // stay in place.
  if (pushed) ::OffsetRect(&text_rect, 1, 1);
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
  const HGDIOBJ old_font = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  // No DT_NOPREFIX in the drawing below, unlike on a panel: in "&Open" the O is underlined, the
  // same letter FindAccelerator looks for.
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text_rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc, old_font);
  if ((item.itemState & ODS_FOCUS) != 0) {
    // The focus mark: the system's dotted frame inside the bevel.
    RECT focus = rect;
    ::InflateRect(&focus, -3, -3);
    ::DrawFocusRect(dc, &focus);
  }
}

// Sends the WM_COMMAND that a system button sends for a click, so handlers need not tell the two
// apart. SendMessage returns only after the handler has run, and the handler may have destroyed
// the button by then.
void NotifyClick(HWND button) {
  const int id = ::GetDlgCtrlID(button);
  ::SendMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

bool PointerOver(HWND window, LPARAM lparam) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  // While the mouse is captured the pointer can be left of or above the button, with negative
  // coordinates. The cast to short keeps the sign: a low word of 0xFFFF becomes -1, which is
  // outside, not 65535.
  const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  return ::PtInRect(&rect, point) != FALSE;
}

// Follows a press from button down to release. The mouse messages of a press do not reach the
// system's procedure, which would take the focus; BM_SETSTATE still goes there and makes the
// button redraw itself pushed or raised. A double click counts as a second press, so quick clicks
// are not lost.
LRESULT CALLBACK SpeedButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                 UINT_PTR /*id*/, DWORD_PTR data) {
  auto* state = reinterpret_cast<ButtonState*>(data);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ::SetCapture(window);
      state->tracking = true;
      ::SendMessageW(window, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking) {
        // Drawn pushed while the pointer is over it.
        ::SendMessageW(window, BM_SETSTATE, PointerOver(window, lparam) ? TRUE : FALSE, 0);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (state->tracking) {
        // The order matters: ReleaseCapture sends WM_CAPTURECHANGED at once, which ends the
        // tracking and raises the button before the handler runs. A handler that opens a dialog
        // thus leaves no button drawn pushed, and `state` is not touched after it.
        const bool clicked = PointerOver(window, lparam);
        ::ReleaseCapture();
        if (clicked) NotifyClick(window);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // Also reached when another window takes the capture during a press, which cancels it
      // without a click. With no press tracked here, the message goes on to the system's
      // procedure.
      if (state->tracking) {
        state->tracking = false;
        ::SendMessageW(window, BM_SETSTATE, FALSE, 0);
        return 0;
      }
      break;
    // Sent by the form for accelerators and Enter. It notifies directly instead of playing a mouse
    // press, and does nothing on a disabled button.
    case BM_CLICK:
      if (::IsWindowEnabled(window)) NotifyClick(window);
      return 0;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(window, SpeedButtonProc, kSpeedButtonSubclass);
      // The state was allocated in CreateControl and belongs to this subclass; WM_NCDESTROY is the
      // last message, so nothing reads it afterwards.
      delete state;
      break;
    default:
      break;
  }
  return ::DefSubclassProc(window, message, wparam, lparam);
}

// Uses the unscaled numbers of the table; ScaleControls sets the final position and size. For a
// child window the menu argument carries the control id.
HWND Create(const wchar_t* window_class, const Control& control, DWORD style, DWORD ex_style,
            HWND parent, int id, const void* create_param = nullptr) {
  const std::wstring text = platform::Widen(control.text);
  if (control.disabled) style |= WS_DISABLED;
  return ::CreateWindowExW(ex_style, window_class, text.c_str(), style | WS_CHILD | WS_VISIBLE,
                           control.left, control.top, control.width, control.height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), const_cast<void*>(create_param));
}

HWND CreateControl(const Control& control, HWND parent, int id) {
  switch (control.kind) {
    case Kind::kPanel:
    case Kind::kPlate:
    case Kind::kGroupBox:
      return Create(kPanelClass, control, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, parent, id,
                    &control);
    case Kind::kLabel:
      return Create(L"STATIC", control, SS_LEFT | SS_NOPREFIX, 0, parent, id);
    case Kind::kSpinEdit:
      // The border is its edit's, as on the other edits.
      return Create(kSpinEditClass, control, WS_TABSTOP | WS_CLIPCHILDREN, 0, parent, id);
    case Kind::kSpeedButton: {
      HWND button = Create(L"BUTTON", control, BS_OWNERDRAW | WS_TABSTOP, 0, parent, id);
      if (button != nullptr) {
        ::SetWindowSubclass(button, SpeedButtonProc, kSpeedButtonSubclass,
                            reinterpret_cast<DWORD_PTR>(new ButtonState));
      }
      return button;
    }
    case Kind::kListBox:
      // The list keeps its designed height instead of a whole number of rows.
      return Create(L"LISTBOX", control,
                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                    parent, id);
    case Kind::kEdit:
      return Create(L"EDIT", control, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                    parent, id);
    case Kind::kProgressBar:
      return Create(PROGRESS_CLASSW, control, 0, 0, parent, id);
  }
  return nullptr;
}

}  // namespace

void RegisterControlClasses(HINSTANCE instance) {
  RegisterWindowClass(instance, {kPanelClass, PanelProc, IDC_ARROW, COLOR_BTNFACE});

  RegisterSpinEditClass(instance);
}

HWND MakeTooltip(HWND form) {
  // Owned by `form`, so the system destroys it together with the form. TTS_NOPREFIX shows an "&"
  // in a hint as it stands.
  HWND tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
  return tooltip;
}

void ScaleControls(std::span<const layout::Control> table, const std::vector<HWND>& windows,
                   const Fonts& fonts, int dpi) {
  for (std::size_t i = 0; i < table.size() && i < windows.size(); ++i) {
    const Control& control = table[i];
    HWND window = windows[i];
    if (window == nullptr) continue;
    if (control.kind == Kind::kSpinEdit) SetSpinEditDpi(window, dpi);
    ::SetWindowPos(window, nullptr, Scaled(control.left, dpi), Scaled(control.top, dpi),
                   Scaled(control.width, dpi), Scaled(control.height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(window, WM_SETFONT,
                   reinterpret_cast<WPARAM>(control.bold ? fonts.Bold() : fonts.Regular()), TRUE);
    switch (control.kind) {
      case Kind::kLabel:
        FitLabelWidth(window, Scaled(control.width, dpi));
        break;
      case Kind::kListBox:
        ::SendMessageW(window, LB_SETITEMHEIGHT, 0, Scaled(layout::kListItemHeight, dpi));
        break;
      default:
        break;
    }
    if (!control.after.empty()) {
      // Laid out after the label before it on its row, as wide as that one's text made it in
      // this scale's font (the counter after "Creating Bot:").
      HWND before = windows[static_cast<std::size_t>(layout::IndexOf(table, control.after))];
      RECT rect{};
      ::GetWindowRect(before, &rect);
      ::MapWindowPoints(HWND_DESKTOP, ::GetParent(before), reinterpret_cast<POINT*>(&rect), 2);
      const int left = layout::FollowingLeft(table, control, static_cast<int>(rect.right),
                                             [dpi](int value) { return Scaled(value, dpi); });
      ::SetWindowPos(window, nullptr, left, Scaled(control.top, dpi), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

std::vector<HWND> BuildControls(std::span<const layout::Control> table, int first_id, HWND form,
                                const Fonts& fonts, HWND tooltip, int dpi) {
  std::vector<HWND> windows;
  windows.reserve(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Control& control = table[i];
    HWND parent = form;
    // Only earlier rows are searched, so a parent has to stand above its children in the table.
    // With no match the control lies directly on the form; with duplicate names the last earlier
    // one wins.
    for (std::size_t j = 0; j < i; ++j) {
      if (table[j].name == control.parent) parent = windows[j];
    }
    const int id = first_id + static_cast<int>(i);
    // A failed creation is stored as null rather than skipped, which keeps index i and id
    // `first_id` + i in step: with `first_id` 100, row 3 is 103 whatever happened before it. Later
    // loops pass over the nulls.
    windows.push_back(CreateControl(control, parent, id));
  }
  ScaleControls(table, windows, fonts, dpi);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Control& control = table[i];
    HWND window = windows[i];
    if (window == nullptr) continue;
    if (control.kind == Kind::kProgressBar) {
      ::SendMessageW(window, PBM_SETRANGE32, 0, 100);
      ::SendMessageW(window, PBM_SETPOS, 0, 0);
    }
    if (!control.hint.empty() && tooltip != nullptr) {
      const std::wstring hint = platform::Widen(control.hint);
      TOOLINFOW tool{};
      // The size of the oldest layout that has every field used here, so that the tool is
      // taken by every version of the common controls.
      tool.cbSize = TTTOOLINFOW_V1_SIZE;
      // TTF_IDISHWND makes uId a window handle, so the tool is the whole control and needs no
      // rectangle to update after scaling. TTF_SUBCLASS lets the tooltip watch the control's mouse
      // messages itself.
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = form;
      tool.uId = reinterpret_cast<UINT_PTR>(window);
      tool.lpszText = const_cast<wchar_t*>(hint.c_str());
      ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  return windows;
}

HWND FindAccelerator(std::span<const layout::Control> table, const std::vector<HWND>& windows,
                     wchar_t key) {
  // Folds A to Z only, for both the caption and the key: "&Open" answers to o and O alike.
  const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
  for (std::size_t i = 0; i < table.size() && i < windows.size(); ++i) {
    if (table[i].kind != Kind::kSpeedButton) continue;
    const std::string_view text = table[i].text;
    const std::size_t mark = text.find('&');
    // A caption without a mark, or with the "&" as its last character, has no accelerator; the
    // test also keeps the index below in range.
    if (mark == std::string_view::npos || mark + 1 >= text.size()) continue;
    if (lower(static_cast<wchar_t>(static_cast<unsigned char>(text[mark + 1]))) != lower(key)) {
      continue;
    }
    // A hidden or disabled match does not end the search, so two buttons may share a letter as
    // long as one of them is usable at a time.
    if (windows[i] != nullptr && ::IsWindowEnabled(windows[i]) && ::IsWindowVisible(windows[i])) {
      return windows[i];
    }
  }
  return nullptr;
}

bool IsSpeedButton(HWND window) {
  if (window == nullptr) return false;
  // The only owner-drawn push buttons of the program.
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  // The type is compared under BS_TYPEMASK, since the button types are values in the low bits and
  // not separate flags. If the class name cannot be read, the zeroed buffer stays empty and the
  // answer is false.
  return _wcsicmp(name, L"Button") == 0 &&
         (::GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
}

void FitLabelWidth(HWND label, int min_width) {
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
  // With `min_width` 100, a text of 130 pixels gives 130 and one of 80 gives 100, so a label also
  // shrinks again when its text gets shorter.
  const int width = std::max(min_width, TextWidth(font, WindowText(label)));
  RECT rect{};
  ::GetWindowRect(label, &rect);
  const int height = rect.bottom - rect.top;
  if (rect.right - rect.left == width) return;
  ::SetWindowPos(label, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace yarrowin::ui::win32
