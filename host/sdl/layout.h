#pragma once
// Where the 640x480 picture goes in a drawing area of any size, and how it gets there. Pure, so
// that every size (down to 1x1) is tested without a window.

#include <cstdint>
#include <optional>

namespace veldrim::host {

enum class Scaling : std::uint8_t {
  Integer,  // a whole factor, pixels exact, black bars around
  Sharp,    // a whole factor, then smoothly to fill the area keeping the aspect
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct Placement {
  // The picture is first enlarged by this whole factor (each pixel a factor x factor block)...
  int factor = 1;
  // ...and that enlargement is then scaled, smoothly, to this rectangle of the area.
  Rect target;
  // Whether the enlargement is the target itself: nothing is smoothed.
  bool IsExact() const;
  bool operator==(const Placement&) const = default;
};

// The largest whole factor at which the picture fits `width` x `height` pixels; 0 when it does
// not fit even at 1.
int FittingFactor(int width, int height);

// The placement in an area of `width` x `height` pixels (any size; below 1 counts as 1). With
// Integer scaling `maxFactor` caps the factor; an area smaller than the picture shows it scaled
// down to fit, keeping its aspect, whatever the scaling.
Placement Place(int width, int height, Scaling scaling, std::optional<int> maxFactor);

}  // namespace veldrim::host
