/*
 * Reads the text of a spin edit as a 32-bit integer and steps it within bounds. Stepping and both
 * step checks go through ReadInteger, so unreadable text counts as 0 in each of them.
 */
#include "ui/logic/bot_count.h"

#include <algorithm>
#include <limits>

namespace yarrowin::ui {

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::int32_t ReadInteger(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    magnitude = magnitude * 10 + (c - '0');
    // One more than the maximum is let through so that "-2147483648" can be read; the range check
    // below refuses it without the minus. Testing at each digit also keeps long input from
    // overflowing the 64-bit value.
    if (magnitude > kInt32Max + 1) return 0;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < kInt32Min || value > kInt32Max) return 0;
  return static_cast<std::int32_t>(value);
}

// Bounds of 0 and 0 stand for no limit but the 32-bit range.
std::int64_t SpinBounds::Lowest() const { return (min == 0 && max == 0) ? kInt32Min : min; }

std::int64_t SpinBounds::Highest() const { return (min == 0 && max == 0) ? kInt32Max : max; }

std::string SteppedText(std::string_view text, int steps, std::int32_t increment,
                        SpinBounds bounds) {
  // In 64 bits, 2147483647 plus 1 does not wrap and is clamped to the upper bound.
  const std::int64_t next =
      static_cast<std::int64_t>(ReadInteger(text)) + static_cast<std::int64_t>(steps) * increment;
  return std::to_string(std::clamp(next, bounds.Lowest(), bounds.Highest()));
}

bool CanStepUp(std::string_view text, SpinBounds bounds) {
  return ReadInteger(text) < bounds.Highest();
}

bool CanStepDown(std::string_view text, SpinBounds bounds) {
  return ReadInteger(text) > bounds.Lowest();
}

}  // namespace yarrowin::ui
