#pragma once

namespace yarrowin::ui {

/// A rectangle on the screen in pixels: its top left corner and its size.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

/// How far right of the pointer a tooltip's left edge goes.
inline constexpr int kTooltipRight = 2;
/// How far below the pointer a tooltip's top edge goes, clear of the pointer's arrow.
inline constexpr int kTooltipBelow = 16;
/// How far above the pointer a tooltip's bottom edge stays when it goes above.
inline constexpr int kTooltipAbove = 4;

/// How long a model's tooltip stays when nothing else sends it away, in milliseconds.
inline constexpr int kTooltipShownMs = 10000;

/// Where a tooltip of `width` x `height` goes for the pointer at (`x`, `y`): right of and
/// below it; moved left where it would leave the right edge of `room` (the screen's work
/// area), above the pointer where it would leave the bottom, and never past the left or top.
ScreenRect PlaceTooltip(int x, int y, int width, int height, const ScreenRect& room);

}  // namespace yarrowin::ui
