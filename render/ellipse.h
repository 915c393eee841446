#pragma once
// The outlines of circles and flattened ellipses, and the pieces they are built from.

#include <cstdint>
#include <optional>

#include "machine/screen.h"
#include "runtime/numbers.h"

namespace veldrim::render {

// Draws the one-pixel outline of a circle, or of an ellipse flattened by `aspect`, by the midpoint
// rule. The centre and the radius are first rounded to whole pixels. Off-screen pixels are
// skipped, and a figure wholly on the screen is drawn without testing each pixel.
void DrawEllipse(machine::Screen& screen, runtime::Single centreX, runtime::Single centreY,
                 runtime::Single radius, int colour,
                 std::optional<runtime::Single> aspect = std::nullopt);

// The pieces below build a figure. DrawEllipse uses them, and so do the faces' pixel lists, so
// that both give the same pixels.

// The limit of a centre coordinate. It is far enough off the screen that every pixel of any
// allowed radius is clipped, and small enough that the pixel arithmetic stays within int.
inline constexpr int kCentreLimit = 1 << 20;

// A centre coordinate in whole pixels: rounded, ties to even, and held within kCentreLimit.
inline int CentrePixel(runtime::Single value) {
  if (value > kCentreLimit) return kCentreLimit;
  if (value < -kCentreLimit) return -kCentreLimit;
  return runtime::RoundSingleToInt(value);
}

// Turns an aspect of at most 1 into the whole number of 256ths by which the vertical offsets are
// flattened.
inline int FlatteningOf(runtime::Single aspect) {
  // Scaling by 256 is exact, so the single product rounds as the extended one would.
  return runtime::RoundSingleToInt(aspect * 256.0f);
}

// Scales an offset by a flattening of `factor` 256ths, rounding halves up.
inline int Scaled(int factor, int offset) {
  return (factor * offset + 128) >> 8;
}

// Walks one eighth of the circle by the midpoint rule and hands each pair (u, w) to `plot`.
template <typename Plot>
void Walk(int radius, Plot&& plot) {
  int u = 0;
  int w = radius;
  int d = 1 - radius;
  for (;;) {
    plot(u, w);
    if (u >= w) break;
    if (d < 0) {
      d += 2 * u + 3;
    } else {
      d += 2 * (u - w) + 5;
      --w;
    }
    ++u;
  }
}

// Hands every pixel of a figure to `plot`, as offsets from the figure's centre. The figure has the
// whole-pixel radius `radius`, and its vertical offsets are flattened by `factor` 256ths. A pixel
// may come more than once.
template <typename Plot>
void ForEachFigurePixel(int radius, int factor, Plot&& plot) {
  Walk(radius, [&](int u, int w) {
    const int su = Scaled(factor, u);
    const int sw = Scaled(factor, w);
    plot(u, -sw);
    plot(-u, -sw);
    plot(u, sw);
    plot(-u, sw);
    plot(w, -su);
    plot(-w, -su);
    plot(w, su);
    plot(-w, su);
  });
}

}  // namespace veldrim::render
