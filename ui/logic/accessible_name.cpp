/*
 * Works out a control's announced text from the first source that applies: its label, the hint of
 * a speed button without letters, or its own caption.
 */
#include "ui/logic/accessible_name.h"

#include <algorithm>
#include <cctype>

namespace yarrowin::ui {

std::string WithoutAccelerator(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The character after a mark is copied unexamined, so "&&" leaves one "&"; a "&" at the very
    // end stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

std::string AccessibleName(std::span<const layout::Control> table, const layout::Control& control) {
  // Labels must not form a cycle, or this recursion would not end.
  if (!control.label.empty()) return AccessibleName(table, layout::Find(table, control.label));
  if (control.kind == layout::Kind::kSpeedButton && !control.hint.empty()) {
    // A caption of marks only ("...", "<<") says nothing read aloud; the hint says what it does.
    const bool has_letter = std::any_of(control.text.begin(), control.text.end(), [](char c) {
      return std::isalpha(static_cast<unsigned char>(c)) != 0;
    });
    if (!has_letter) return std::string(control.hint);
  }
  return WithoutAccelerator(control.text);
}

}  // namespace yarrowin::ui
