#pragma once

// The text of a window as the system holds it, in UTF-16.

#include <windows.h>

#include <string>

namespace yarrowin::ui::win32 {

/// The whole text of `window` (its caption, or an edit's or label's content).
std::wstring WindowText(HWND window);

}  // namespace yarrowin::ui::win32
