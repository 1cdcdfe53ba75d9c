/*
 * Turns the measures of the layout tables into fonts, window classes, edges and window sizes.
 * Lengths pass through Scaled where a screen's scale matters, and DpiOf supplies that scale for a
 * window. Two newer system calls are looked up at run time and kept in statics, each with an older
 * way to fall back on. The drawing functions work in the caller's device context, the measuring
 * ones borrow the screen's, and a font selected into either is taken out again before they return.
 */
#include "ui/win32/window_style.h"

#include "platform/ansi_text.h"

namespace yarrowin::ui::win32 {

namespace {

HFONT MakeFont(int weight, int dpi) {
  const std::wstring face = platform::Widen(layout::kFontFace);
  // A negative height asks for the character height, as a font of 8 points at 96 pixels per
  // inch has it, rather than the cell height.
  return ::CreateFontW(-Scaled(layout::kFontPixels, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face.c_str());
}

// A call of newer systems, looked up where it is there: a program that linked it directly
// would not start on an older one.
template <typename Function>
Function SystemCall(const char* name) {
  // The handle is not counted, so there is nothing to free. A name the system lacks gives null,
  // which callers must test before calling.
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 == nullptr
             ? nullptr
             : reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)));
}

}  // namespace

// The result is always above 0, so it can serve as a scale: a window's own value if there is one,
// else the screen's, else kLayoutDpi.
int DpiOf(HWND window) {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  static const auto for_window = SystemCall<GetDpiForWindowCall>("GetDpiForWindow");
  if (window != nullptr && for_window != nullptr) {
    const UINT dpi = for_window(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

Fonts::Fonts(int dpi) : regular_(MakeFont(FW_NORMAL, dpi)), bold_(MakeFont(FW_BOLD, dpi)) {}

Fonts::~Fonts() {
  ::DeleteObject(regular_);
  ::DeleteObject(bold_);
}

bool RegisterWindowClass(HINSTANCE instance, const WindowClass& window_class) {
  WNDCLASSEXW registered{};
  registered.cbSize = sizeof registered;
  registered.style = window_class.style;
  registered.lpfnWndProc = window_class.procedure;
  registered.hInstance = instance;
  if (window_class.program_icon) {
    // Each of the sizes Windows asks for is drawn in the icon, none stretched from another.
    registered.hIcon = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                     ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    registered.hIconSm = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                     ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  }
  // Without a cursor or a background the class member stays null, and the system then sets no
  // pointer shape and erases nothing. None is -1 for the background because 0 is itself a system
  // colour.
  if (window_class.cursor != nullptr)
    registered.hCursor = ::LoadCursorW(nullptr, window_class.cursor);
  // A system colour's brush is the colour's number plus one.
  if (window_class.background >= 0)
    registered.hbrBackground =
        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(window_class.background + 1));
  registered.lpszClassName = window_class.name;
  return ::RegisterClassExW(&registered) != 0;
}

// BF_ADJUST shrinks the local copy of the rectangle by the edges drawn: 0, 0, 100, 20 comes back
// as 1, 1, 99, 19 for the single edge and as 2, 2, 98, 18 for the double one. Without a bevel it
// comes back unchanged.
RECT DrawBevel(HDC dc, RECT rect, layout::Bevel bevel) {
  switch (bevel) {
    case layout::Bevel::kNone:
      break;
    case layout::Bevel::kLowered:
      ::DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      break;
    case layout::Bevel::kLoweredOuterRaisedInner:
      ::DrawEdge(dc, &rect, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
      break;
  }
  return rect;
}

void DrawGroupBox(HDC dc, const RECT& rect, const std::wstring& caption, HFONT font) {
  const HGDIOBJ old_font = ::SelectObject(dc, font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  RECT frame = rect;
  // Half the text height puts the top line behind the middle of the caption: 7 pixels down for a
  // height of 14.
  frame.top += metrics.tmHeight / 2;
  ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  // An empty caption leaves the top line whole. Otherwise the first pass only measures, so that
  // the opaque background covers no more of the line than the text needs.
  if (!caption.empty()) {
    RECT text{8, 0, 8, metrics.tmHeight};
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    // The caption stands on the window colour, cutting the frame's top line.
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_SINGLELINE | DT_NOPREFIX);
  }
  ::SelectObject(dc, old_font);
}

int TextWidth(HFONT font, const std::wstring& text) {
  if (text.empty()) return 0;
  HDC dc = ::GetDC(nullptr);
  const HGDIOBJ old_font = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old_font);
  ::ReleaseDC(nullptr, dc);
  return size.cx;
}

// Width and height are already in pixels; only the frame depends on the scale. A frame of 8 at the
// sides and bottom and 31 at the top turns 300 by 200 into -8, -31, 308, 208, which is 316 by 239.
SIZE WindowSizeFor(DWORD style, DWORD ex_style, int width, int height, int dpi) {
  RECT rect{0, 0, width, height};
  using AdjustForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto for_dpi = SystemCall<AdjustForDpiCall>("AdjustWindowRectExForDpi");
  if (for_dpi == nullptr || !for_dpi(&rect, style, FALSE, ex_style, static_cast<UINT>(dpi))) {
    // Starts afresh, in case the failed call changed the rectangle.
    rect = RECT{0, 0, width, height};
    ::AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void CentreOnScreen(HWND window) {
  RECT frame{};
  ::GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Centres the outer frame on the primary screen: 400 wide on 1920 gives a left of 760. The zeros
  // passed as size below are ignored because of SWP_NOSIZE.
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace yarrowin::ui::win32
