#pragma once

// The controls of a window, made from its layout table: every control a child window with the
// table's id, position, size, text, font, hint and state.

#include <windows.h>

#include <span>
#include <vector>

#include "ui/logic/layout.h"
#include "ui/win32/window_style.h"

namespace yarrowin::ui::win32 {

/// The window class of panels, plates and group boxes: they paint their bevels or frame and
/// caption, and pass their children's notifications on to their own parent.
inline constexpr wchar_t kPanelClass[] = L"YarrowinPanel";

/// Registers the panel and spin edit classes; once per process, before any
/// window.
void RegisterControlClasses(HINSTANCE instance);

/// A tooltip control that shows the hints of `form`'s controls, even while `form` is inactive.
HWND MakeTooltip(HWND form);

/// Creates the controls of `table` on `form`, in table order, and returns their windows in
/// that order. Control i gets the id `first_id` + i, the position and size of the table
/// (a label widened to its text where the text needs more), the bold or regular font, its
/// hint as a tool of `tooltip` and its disabled state; positions and sizes scaled to `dpi`.
std::vector<HWND> BuildControls(std::span<const layout::Control> table, int first_id, HWND form,
                                const Fonts& fonts, HWND tooltip, int dpi);

/// Gives the controls of `table` (their windows in table order) the positions, sizes and
/// fonts of the table on a screen of `dpi` pixels per inch, with `fonts` made for it.
void ScaleControls(std::span<const layout::Control> table, const std::vector<HWND>& windows,
                   const Fonts& fonts, int dpi);

/// The enabled speed button of `table` whose caption marks `key` as its accelerator (in
/// either case), or none.
HWND FindAccelerator(std::span<const layout::Control> table, const std::vector<HWND>& windows,
                     wchar_t key);

/// Whether `window` is one of the speed buttons made here (an owner-drawn push button).
bool IsSpeedButton(HWND window);

/// Widens the label `label` to the width its text needs in its font, but never below
/// `min_width`; the position and height stay.
void FitLabelWidth(HWND label, int min_width);

}  // namespace yarrowin::ui::win32
