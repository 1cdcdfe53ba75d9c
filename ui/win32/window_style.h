#pragma once

// The look both windows share: the window font, the bevels of panels and plates, the frame of
// a group box, and the placement of a top-level window.

#include <windows.h>

#include <string>

#include "ui/logic/layout.h"

namespace yarrowin::ui::win32 {

/// The pixels per inch the layout tables are drawn for.
inline constexpr int kLayoutDpi = 96;

/// `value`, a length of the layout tables, on a screen of `dpi` pixels per inch, rounded as
/// Windows rounds (MulDiv).
inline int Scaled(int value, int dpi) { return ::MulDiv(value, dpi, kLayoutDpi); }

/// The pixels per inch of the screen `window` is on (of the primary screen for none).
int DpiOf(HWND window);

/// The window font and its bold face at one screen scale.
class Fonts {
 public:
  /// Arial, layout::kFontPixels high at `dpi`, default character set; Windows maps the face
  /// to a font it has when Arial is missing.
  explicit Fonts(int dpi = kLayoutDpi);
  /// Deletes both fonts; no window may use them any more.
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  /// The regular window font.
  HFONT Regular() const { return regular_; }
  /// The bold window font of the group box captions and the arrow buttons.
  HFONT Bold() const { return bold_; }

 private:
  HFONT regular_;
  HFONT bold_;
};

/// A window class of the program: its name and procedure, and how its windows look.
struct WindowClass {
  const wchar_t* name;
  WNDPROC procedure;
  LPCWSTR cursor = nullptr;   ///< a system cursor (IDC_...), or none
  int background = -1;        ///< a system colour (COLOR_...), or -1 for none
  bool program_icon = false;  ///< the program's own icon, large and small
  UINT style = 0;             ///< class styles (CS_...)
};

/// Registers `window_class` for `instance`; false when the system refuses it (a class of
/// that name is registered already, for one).
bool RegisterWindowClass(HINSTANCE instance, const WindowClass& window_class);

/// Draws `bevel` along the inside of `rect` and returns the rectangle within it.
RECT DrawBevel(HDC dc, RECT rect, layout::Bevel bevel);

/// Draws a group box: an etched frame from the middle of the caption's height down, and the
/// caption in `font` on the frame near its left end.
void DrawGroupBox(HDC dc, const RECT& rect, const std::wstring& caption, HFONT font);

/// The width in pixels of one line of `text` in `font`, every character drawn as it is.
int TextWidth(HFONT font, const std::wstring& text);

/// The outer size of a top-level window of `style` and `ex_style` with a client area of
/// `width` by `height`, with the frame of a screen of `dpi` pixels per inch.
SIZE WindowSizeFor(DWORD style, DWORD ex_style, int width, int height, int dpi = kLayoutDpi);

/// Moves `window` so that it stands centred on the screen.
void CentreOnScreen(HWND window);

}  // namespace yarrowin::ui::win32
