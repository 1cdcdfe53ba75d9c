#pragma once

// The spin edit: an edit box with spin buttons inside its right end, in one framed window
// that carries the control's id and text. The edit keeps whatever the user types; the buttons
// and the Up and Down keys step what the text reads as.

#include <windows.h>

namespace yarrowin::ui::win32 {

/// The window class of spin edits. The window's text is always the edit's text.
inline constexpr wchar_t kSpinEditClass[] = L"YarrowinSpinEdit";

/// Registers the spin edit class; once per process, before any spin edit.
void RegisterSpinEditClass(HINSTANCE instance);

/// Steps the text of the spin edit `spin_edit` `steps` times (negative: down) by its
/// increment, ui::kBotCountIncrement (see ui::SteppedText).
void StepSpinEdit(HWND spin_edit, int steps);

/// The edit box inside a spin edit.
HWND SpinEditBox(HWND spin_edit);
/// The spin buttons inside a spin edit.
HWND SpinButtons(HWND spin_edit);
/// Lays the spin edit's parts out for a screen of `dpi` pixels per inch from its next change
/// of size on (its window's own screen until this is called).
void SetSpinEditDpi(HWND spin_edit, int dpi);

}  // namespace yarrowin::ui::win32
