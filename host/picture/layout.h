#pragma once
// Where the 640x480 picture goes in a drawing area of any size, and how it is scaled to get there.
// The code is pure, so that every size (down to 1x1) is tested without a window.

#include <cstdint>
#include <optional>

namespace veldrim::host {

enum class Scaling : std::uint8_t {
  Integer,  // a whole factor with exact pixels, and black bars around
  Sharp,    // a whole factor, then smooth scaling to fill the area, keeping the aspect
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct Placement {
  // The picture is first enlarged by this whole factor, each pixel becoming a block of factor x
  // factor pixels.
  int factor = 1;
  // The enlargement is then scaled smoothly to this rectangle of the area.
  Rect target;
  // Whether the enlargement is exactly the target, so that nothing is smoothed.
  bool IsExact() const;
  bool operator==(const Placement&) const = default;
};

// The largest whole factor at which the picture fits `width` x `height` pixels; 0 when it does
// not fit even at 1.
int FittingFactor(int width, int height);

// Places the picture in an area of `width` x `height` pixels, of any size (below 1 counts as 1).
// With Integer scaling, `maxFactor` caps the factor. An area smaller than the picture shows it
// scaled down to fit, keeping its aspect, whatever the scaling.
Placement Place(int width, int height, Scaling scaling, std::optional<int> maxFactor);

}  // namespace veldrim::host
