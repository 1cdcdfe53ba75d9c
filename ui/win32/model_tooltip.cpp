/*
 * Previews the list entry under a resting pointer in a small popup and takes it away again.
 * Messages enter through Watch, which hides the popup at keys, clicks and wheel turns and hands
 * the other messages of attached lists to ListMessage. A rest of the pointer goes on through
 * Hover, which asks the source for a preview, to Show. Show does the measuring and keeps text,
 * converted pixels and sizes in the object, so that Paint only reads them when TipProc gets
 * WM_PAINT. The list and row it records let a later move tell whether the pointer has left the
 * entry.
 */
#include "ui/win32/model_tooltip.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/ansi_text.h"
#include "ui/logic/model_preview.h"
#include "ui/logic/tooltip_place.h"
#include "ui/win32/window_style.h"

namespace yarrowin::ui::win32 {

namespace {

constexpr UINT_PTR kHideTimer = 1;
// Show measures and Paint draws with these same flags; if they differed, the text could outgrow
// the space measured for it. DT_NOPREFIX keeps an ampersand in a name visible.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;

void RegisterTipClass() {
  // The static's initialiser runs at the first tooltip only, so later ones do not register the
  // class again.
  static const bool registered = [] {
    return RegisterWindowClass(
        ::GetModuleHandleW(nullptr),
        {kModelTipClass, DefWindowProcW, IDC_ARROW, COLOR_INFOBK, false, CS_DROPSHADOW});
  }();
  (void)registered;
}

bool IsModifier(WPARAM key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN || key == VK_RWIN;
}

ScreenRect WorkAreaAt(POINT pointer) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

}  // namespace

// The font is borrowed: it must stay alive until SetScale replaces it or the tooltip goes. The
// popup starts hidden under DefWindowProcW, and the object's pointer is stored before TipProc
// takes over, so the procedure finds it from its first message on.
ModelTooltip::ModelTooltip(HWND owner, HFONT font, int dpi, PreviewSource source)
    : font_(font), dpi_(dpi), source_(std::move(source)) {
  RegisterTipClass();
  // The tip lies below the pointer, over the buttons beside the list: the mouse goes through
  // it to what lies beneath. A window takes no mouse input only when it is both layered and
  // transparent (hit-testing alone is not enough: wine does not look past a top-level window
  // that answers HTTRANSPARENT); fully opaque, it paints as any other.
  window_ = ::CreateWindowExW(
      WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT,
      kModelTipClass, L"", WS_POPUP | WS_BORDER, 0, 0, 1, 1, owner, nullptr,
      ::GetModuleHandleW(nullptr), nullptr);
  ::SetLayeredWindowAttributes(window_, 0, 255, LWA_ALPHA);
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TipProc));
}

// An owned window is destroyed along with its owner, so the popup may already be gone here.
ModelTooltip::~ModelTooltip() {
  if (::IsWindow(window_)) ::DestroyWindow(window_);
}

void ModelTooltip::Show(const ModelPreview& preview, HWND list, int row, POINT pointer) {
  text_ = platform::Widen(preview.text);
  picture_.clear();
  // A size of 0 means no picture to PictureSize, to the layout below and to Paint, so nothing of
  // an earlier preview remains.
  picture_width_ = picture_height_ = 0;
  zoom_ = 1;
  margin_ = Scaled(kMargin, dpi_);
  if (preview.picture) {
    picture_width_ = preview.picture->width;
    picture_height_ = preview.picture->height;
    // Each pixel of the picture a block of whole pixels at the screen's scale.
    zoom_ = std::max(1, Scaled(preview.zoom, dpi_));
    picture_.reserve(preview.picture->pixels.size());
    for (const Rgba& p : preview.picture->pixels) {
      // Red 0x11, green 0x22 and blue 0x33 become 0x00112233, which lies in memory as 33 22 11 00,
      // the order a 32-bit BI_RGB bitmap needs. Alpha is dropped.
      picture_.push_back(std::uint32_t{p.b} | (std::uint32_t{p.g} << 8) |
                         (std::uint32_t{p.r} << 16));
    }
  }
  HDC dc = ::GetDC(window_);
  const HGDIOBJ old = ::SelectObject(dc, font_);
  RECT measure{0, 0, 0, 0};
  ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &measure,
              kTextFormat | DT_CALCRECT);
  ::SelectObject(dc, old);
  ::ReleaseDC(window_, dc);
  text_size_ = {measure.right, measure.bottom};

  const SIZE picture = PictureSize();
  const int gap = picture.cy > 0 ? margin_ : 0;
  content_width_ = std::max<int>(picture.cx, text_size_.cx);
  // With a margin of 4, a 64 by 64 picture and text of 100 by 14, the client area is 108 wide and
  // 8 + 64 + 4 + 14 = 90 high. The border is then added outside it, which moves left and top below
  // 0, hence the subtractions.
  RECT frame{0, 0, 2 * margin_ + content_width_, 2 * margin_ + picture.cy + gap + text_size_.cy};
  ::AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const ScreenRect place = PlaceTooltip(pointer.x, pointer.y, width, height, WorkAreaAt(pointer));
  ::SetWindowPos(window_, HWND_TOPMOST, place.left, place.top, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(window_, nullptr, TRUE);
  // Remembered for ListMessage. Setting a timer whose id is already running restarts it, so each
  // showing gets its full time.
  shown_list_ = list;
  shown_row_ = row;
  ::SetTimer(window_, kHideTimer, static_cast<UINT>(kTooltipShownMs), nullptr);
}

void ModelTooltip::Hide() {
  ::KillTimer(window_, kHideTimer);
  // With no list recorded, ListMessage has no row to compare. The request for the pointer's rest
  // is left running, as it belongs to the list and not to the popup.
  shown_list_ = nullptr;
  shown_row_ = -1;
  if (Shown()) ::ShowWindow(window_, SW_HIDE);
}

void ModelTooltip::Paint(HDC dc) const {
  const SIZE picture = PictureSize();
  if (picture.cx > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture_width_;
    info.bmiHeader.biHeight = -picture_height_;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Each pixel becomes a block where the picture is enlarged.
    ::SetStretchBltMode(dc, COLORONCOLOR);
    const POINT origin = PictureOrigin();
    ::StretchDIBits(dc, origin.x, origin.y, picture.cx, picture.cy, 0, 0, picture_width_,
                    picture_height_, picture_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  // Repeats the vertical layout of Show and must change with it: in the example there the text
  // starts at 4 + 64 + 4 = 72 and ends at 86, a margin above the bottom.
  const int top = margin_ + (picture.cy > 0 ? picture.cy + margin_ : 0);
  RECT text{margin_, top, margin_ + text_size_.cx, top + text_size_.cy};
  const HGDIOBJ old = ::SelectObject(dc, font_);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
  ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &text, kTextFormat);
  ::SelectObject(dc, old);
}

void ModelTooltip::Hover(HWND list, POINT client) {
  const LRESULT hit = ::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
  if (HIWORD(hit) != 0) {
    Hide();
    return;
  }
  const int row = LOWORD(hit);
  const ModelPreview* preview = source_(list, row);
  // An entry without a preview also removes the tip of the entry before it.
  if (preview == nullptr) {
    Hide();
    return;
  }
  POINT pointer = client;
  ::ClientToScreen(list, &pointer);
  // Show copies the text and pixels, so the preview need not outlive this call.
  Show(*preview, list, row, pointer);
}

void ModelTooltip::Watch(const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Wherever the keyboard is, as a key press takes a tooltip away.
      if (!IsModifier(message.wParam)) Hide();
      return;
    // Not limited to the attached lists: a wheel turn, for one, is addressed to the window with
    // the keyboard focus.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_MOUSEWHEEL:
      Hide();
      return;
    default:
      break;
  }
  if (std::find(lists_.begin(), lists_.end(), message.hwnd) != lists_.end()) {
    ListMessage(message.hwnd, message.message, message.lParam);
  }
}

void ModelTooltip::ListMessage(HWND list, UINT message, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      const LRESULT hit = ::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
      const int row = HIWORD(hit) != 0 ? -1 : static_cast<int>(LOWORD(hit));
      // A move within the shown row keeps the tip; from row 3 to row 4, or to no row (-1), it goes
      // until the pointer rests again.
      if (shown_list_ == list && row != shown_row_) Hide();
      // Asks for the rest of the pointer again after each one, and for its leaving.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, list, HOVER_DEFAULT};
        // A refused request leaves this false, so the next move tries again.
        tracking_ = ::TrackMouseEvent(&track) != FALSE;
      }
      break;
    }
    case WM_MOUSEHOVER:
      // The system reports a rest once per request; clearing this lets the next move ask for
      // another.
      tracking_ = false;
      Hover(list, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      Hide();
      break;
    default:
      break;
  }
}

LRESULT CALLBACK ModelTooltip::TipProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* tip = reinterpret_cast<ModelTooltip*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tip != nullptr) {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(window, &paint);
        tip->Paint(dc);
        ::EndPaint(window, &paint);
        return 0;
      }
      case WM_TIMER:
        if (wparam == kHideTimer) tip->Hide();
        return 0;
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      // The window can go before the object does; from here on its messages get the default
      // handling.
      case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
      default:
        break;
    }
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace yarrowin::ui::win32
