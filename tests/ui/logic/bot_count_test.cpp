// The bot count as the spin edit's text reads, and stepping it by the increment.

#include "ui/logic/bot_count.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace yarrowin::ui {
namespace {

// Checks the bot count in two steps: what number ReadInteger makes of the text, and what text
// SteppedText gives after adding a number of increments to it. Text that is not a whole number
// within 32 bits reads as 0, and stepping builds on that: "many" stepped up once gives "10".
// CanStepUp and CanStepDown are held to the same limits. The tables carry a label for each row,
// printed when that row fails.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(BotCountTest, ReadsTheText) {
  const struct {
    const char* label;
    // A std::string, since the row with a NUL inside needs its length of 3; as a C string it would
    // end after the "1".
    std::string text;
    std::int32_t value;
  } cases[] = {
      {"number", "50", 50},
      {"zero", "0", 0},
      {"negative", "-10", -10},
      {"plus sign", "+7", 7},
      {"leading zeros", "007", 7},
      {"blanks around", "  12 ", 12},
      {"tab and newline around", "\t12\n", 12},
      {"largest", "2147483647", kMax},
      {"smallest", "-2147483648", kMin},
      {"one past the largest", "2147483648", 0},
      {"one past the smallest", "-2147483649", 0},
      {"far too long", "123456789012345678901234567890", 0},
      {"empty", "", 0},
      {"blank", "   ", 0},
      {"sign only", "-", 0},
      {"words", "fifty", 0},
      {"trailing letters", "12abc", 0},
      {"blank inside", "1 2", 0},
      {"two signs", "--5", 0},
      {"decimal point", "5.0", 0},
      {"hexadecimal", "0x10", 0},
      {"digits of another script", "\xd9\xa1\xd9\xa2", 0},  // Arabic-Indic one, two
      {"NUL inside",
       std::string("1\0"
                   "2",
                   3),
       0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << c.label;
}

TEST(BotCountTest, StepsByTheIncrementWithinTheBounds) {
  const struct {
    const char* label;
    const char* text;
    int steps;
    // Empty braces take the default bounds, under which the rows stop only at the ends of the
    // 32-bit range.
    SpinBounds bounds;
    const char* after;
  } cases[] = {
      {"up", "50", 1, {}, "60"},
      {"down", "50", -1, {}, "40"},
      {"below zero without bounds", "5", -1, {}, "-5"},
      {"from text that is not a number", "many", 1, {}, "10"},
      {"from empty text", "", -1, {}, "-10"},
      {"several steps", "0", 3, {}, "30"},
      {"stops at the largest", "2147483640", 1, {}, "2147483647"},
      {"stops at the smallest", "-2147483641", -1, {}, "-2147483648"},
      {"at the largest", "2147483647", 1, {}, "2147483647"},
      {"at the smallest", "-2147483648", -1, {}, "-2147483648"},
      {"far past the end in one go", "0", 1'000'000'000, {}, "2147483647"},
      {"upper bound when given", "20", 1, {0, 25}, "25"},
      {"lower bound when given", "5", -1, {0, 25}, "0"},
  };
  for (const auto& c : cases) {
    // Results are cut to the bound, not refused: 20 + 10 = 30 becomes 25. A billion steps of 10 go
    // far beyond 32 bits and must not wrap.
    EXPECT_EQ(SteppedText(c.text, c.steps, kBotCountIncrement, c.bounds), c.after) << c.label;
  }
}

TEST(BotCountTest, StepsAreOfferedOnlyWhereTheyChangeTheValue) {
  EXPECT_TRUE(CanStepUp("50"));
  EXPECT_TRUE(CanStepDown("50"));
  EXPECT_FALSE(CanStepUp("2147483647"));
  EXPECT_TRUE(CanStepDown("2147483647"));
  EXPECT_FALSE(CanStepDown("-2147483648"));
  EXPECT_TRUE(CanStepUp("garbage"));  // reads as 0
  // The bounds are inclusive: standing on 25 or on 0 leaves no step in that direction.
  EXPECT_FALSE(CanStepUp("25", {0, 25}));
  EXPECT_FALSE(CanStepDown("0", {0, 25}));
}

}  // namespace
}  // namespace yarrowin::ui
