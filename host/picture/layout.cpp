/*
 * Place gets the largest whole factor from FittingFactor and chooses the target by it. When the
 * factor is 0, or the scaling is Sharp, Fill gives the largest centred 4:3 rectangle. Otherwise
 * the target is the enlarged picture itself, centred, so that IsExact holds.
 */
#include "host/picture/layout.h"

#include <algorithm>

#include "machine/screen.h"

namespace veldrim::host {

namespace {

using machine::kScreenHeight;
using machine::kScreenWidth;

// The largest rectangle of the picture's aspect in the area, centred.
Rect Fill(int width, int height) {
  Rect rect;
  // An area wider than the picture's 4:3 is limited by its height.
  if (static_cast<long>(width) * kScreenHeight >= static_cast<long>(height) * kScreenWidth) {
    rect.height = height;
    // An area of 1000x600 gives 800x600, with x at 100.
    rect.width = static_cast<int>(static_cast<long>(height) * kScreenWidth / kScreenHeight);
  } else {
    rect.width = width;
    rect.height = static_cast<int>(static_cast<long>(width) * kScreenHeight / kScreenWidth);
  }
  // Rounding down can leave a side at 0: a 1x1 area gives height 480 / 640 = 0, raised to 1 here.
  rect.width = std::max(1, rect.width);
  rect.height = std::max(1, rect.height);
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

}  // namespace

bool Placement::IsExact() const {
  return target.width == kScreenWidth * factor && target.height == kScreenHeight * factor;
}

int FittingFactor(int width, int height) {
  // The tighter side decides: 1920x1080 allows 3 across but 2 down, so 2.
  return std::max(0, std::min(width / kScreenWidth, height / kScreenHeight));
}

Placement Place(int width, int height, Scaling scaling, std::optional<int> maxFactor) {
  width = std::max(1, width);
  height = std::max(1, height);
  const int fitting = FittingFactor(width, height);
  Placement placement;
  // The factor keeps its default of 1, and the target alone scales the picture down.
  if (fitting == 0) {
    placement.target = Fill(width, height);
    return placement;
  }
  if (scaling == Scaling::Sharp) {
    placement.factor = fitting;
    placement.target = Fill(width, height);
    return placement;
  }
  // The clamp needs fitting >= 1, which the return above ensures. A cap below 1 counts as 1.
  placement.factor = maxFactor ? std::clamp(*maxFactor, 1, fitting) : fitting;
  const int pictureWidth = kScreenWidth * placement.factor;
  const int pictureHeight = kScreenHeight * placement.factor;
  placement.target =
      Rect{(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
  return placement;
}

}  // namespace veldrim::host
