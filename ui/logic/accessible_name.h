#pragma once

#include <span>
#include <string>

#include "ui/logic/layout.h"

namespace yarrowin::ui {

/// What assistive technology announces for `control` of `table`: the text of its label (the
/// words a sighted user reads beside it), a button's caption without its accelerator mark or,
/// for a button whose caption has no letter ("...", ">>"), its hint; otherwise its own text
/// without the mark. Empty for a control with none of these (a bare panel).
std::string AccessibleName(std::span<const layout::Control> table, const layout::Control& control);

/// `text` without the "&" that marks an accelerator ("&&" stands for one "&").
std::string WithoutAccelerator(std::string_view text);

}  // namespace yarrowin::ui
