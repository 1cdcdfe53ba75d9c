#include "ui/logic/tooltip_place.h"

#include <algorithm>

namespace yarrowin::ui {

ScreenRect PlaceTooltip(int x, int y, int width, int height, const ScreenRect& room) {
  ScreenRect place{x + kTooltipRight, y + kTooltipBelow, width, height};
  const int right = room.left + room.width;
  const int bottom = room.top + room.height;
  if (place.left + width > right) place.left = right - width;
  // Above the pointer rather than over it, so that the entry it explains stays in sight.
  if (place.top + height > bottom) place.top = y - kTooltipAbove - height;
  place.left = std::max(place.left, room.left);
  place.top = std::max(place.top, room.top);
  return place;
}

}  // namespace yarrowin::ui
