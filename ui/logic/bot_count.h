#pragma once

// The bot count as the spin edit holds it: any text may stand in the box, and the count is
// what that text reads as when it is taken.

#include <cstdint>
#include <string>
#include <string_view>

namespace yarrowin::ui {

/// The step of the spin buttons and the arrow keys.
inline constexpr std::int32_t kBotCountIncrement = 10;

/// The integer `text` reads as: optional blanks around an optional sign and decimal digits
/// within the 32-bit range; any other text reads as 0.
std::int32_t ReadInteger(std::string_view text);

/// The bounds of a spin edit; a minimum and maximum that are both 0 mean none, and stepping
/// then stops at the ends of the 32-bit range.
struct SpinBounds {
  std::int32_t min = 0;
  std::int32_t max = 0;
  /// The lowest value stepping reaches.
  std::int64_t Lowest() const;
  /// The highest value stepping reaches.
  std::int64_t Highest() const;
};

/// The text after `steps` steps of `increment` (negative steps go down) from what `text`
/// reads as, kept within `bounds`.
std::string SteppedText(std::string_view text, int steps, std::int32_t increment,
                        SpinBounds bounds = {});

/// Whether stepping up (or down) from what `text` reads as changes the value.
bool CanStepUp(std::string_view text, SpinBounds bounds = {});
bool CanStepDown(std::string_view text, SpinBounds bounds = {});

}  // namespace yarrowin::ui
