#pragma once

// Letter case set aside, as the lists of models do it: for every letter of Unicode, not only A
// to Z, and the same on every system and in every locale.

#include <string_view>

namespace yarrowin {

/// The character `c` stands for when letter case is set aside: Unicode's simple case folding
/// (its default one, not the Turkic one), so "É" and "é", and "Σ", "σ" and "ς", fold alike;
/// a character folds to one character, so "ß" stays itself ("ẞ" folds to it) and never
/// becomes "ss". Anything else is itself.
char32_t FoldLetterCase(char32_t c);

/// Orders two texts (UTF-8) without regard to letter case (<0, 0, >0), character by folded
/// character; a byte that starts no UTF-8 character counts as a character of its own after
/// every other. Ties are broken by nothing else.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace yarrowin
