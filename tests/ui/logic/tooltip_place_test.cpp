#include "ui/logic/tooltip_place.h"

#include <gtest/gtest.h>

namespace yarrowin::ui {
namespace {

TEST(PlaceTooltipTest, BelowRightOfThePointerAndKeptOnTheScreen) {
  const ScreenRect screen{0, 0, 800, 600};
  struct Case {
    const char* what;
    int x, y;
    ScreenRect room;
    ScreenRect place;
  };
  const Case cases[] = {
      {"RoomEnough", 100, 100, screen, {102, 116, 120, 90}},
      {"RightEdge", 750, 100, screen, {680, 116, 120, 90}},
      {"BottomEdgeGoesAbove", 100, 550, screen, {102, 456, 120, 90}},
      {"Corner", 790, 590, screen, {680, 496, 120, 90}},
      // A work area that does not start at 0, as beside a task bar on the left or top.
      {"WorkAreaOffset", 30, 20, {40, 30, 700, 500}, {40, 36, 120, 90}},
      // Too small a screen: the top left corner stays on it.
      {"TinyScreen", 10, 10, {0, 0, 100, 50}, {0, 0, 120, 90}},
  };
  for (const Case& c : cases) {
    const ScreenRect got = PlaceTooltip(c.x, c.y, 120, 90, c.room);
    EXPECT_EQ(got, c.place) << c.what << ": " << got.left << "," << got.top;
  }
}

}  // namespace
}  // namespace yarrowin::ui
