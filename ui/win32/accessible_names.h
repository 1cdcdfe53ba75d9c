#pragma once

// The names assistive technology reads for the controls of a window. The system derives a
// push button's name from its caption and an edit's or list's from a label just before it
// among its siblings; the controls whose label sits elsewhere (a list on its own panel, the
// count inside its spin edit) or whose caption says nothing read aloud ("...", ">>") are
// named here, through the system's annotation service.

#include <windows.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/logic/layout.h"

namespace yarrowin::ui::win32 {

/// The windows among `windows` (those of `table`'s controls, in table order) that the system
/// would not name as a sighted user reads them, each with the name it needs.
std::vector<std::pair<HWND, std::wstring>> NamesToAnnotate(std::span<const layout::Control> table,
                                                           const std::vector<HWND>& windows);

/// Gives each control of `table` (its window in `windows`, in table order) the name a sighted
/// user reads beside it, where that differs from what the system would derive. Does nothing
/// where the system has no annotation service; the windows work the same either way.
void NameForAssistiveTechnology(std::span<const layout::Control> table,
                                const std::vector<HWND>& windows);

/// Takes the names of NameForAssistiveTechnology off `windows` again, before they are
/// destroyed.
void ClearAccessibleNames(const std::vector<HWND>& windows);

}  // namespace yarrowin::ui::win32
