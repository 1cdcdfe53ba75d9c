#pragma once

// The spin edit: an edit box with spin buttons inside its right end. The edit keeps whatever
// the user types; the buttons and the Up and Down keys step what the text reads as.

#include <windows.h>

#include <cstdint>

namespace yarrowin::ui::win32 {

/// Gives the edit box `edit` spin buttons that step its text by `increment` (see
/// ui::SteppedText), and makes the Up and Down keys step it too.
void AttachSpinButtons(HWND edit, std::int32_t increment);

/// Steps the text of a spin edit made by AttachSpinButtons `steps` times (negative: down).
void StepSpinEdit(HWND edit, int steps);

/// The spin buttons of a spin edit made by AttachSpinButtons.
HWND SpinButtons(HWND edit);

}  // namespace yarrowin::ui::win32
