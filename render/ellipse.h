#pragma once

#include <cstdint>
#include <optional>

#include "machine/screen.h"
#include "runtime/numbers.h"

namespace veldrim::render {

// The one-pixel outline of a circle, or of an ellipse flattened by `aspect`, from whole-pixel
// centre and radius by the midpoint rule. Off-screen pixels are skipped; a figure wholly on the
// screen is drawn without testing each pixel.
void DrawEllipse(machine::Screen& screen, runtime::Single centreX, runtime::Single centreY,
                 runtime::Single radius, int colour,
                 std::optional<runtime::Single> aspect = std::nullopt);

// The pieces of a figure that a face's pixel list is built from, the same as DrawEllipse uses.

// Far enough off the screen that every pixel of any allowed radius is clipped, and small enough
// that the pixel arithmetic stays within int.
inline constexpr int kCentreLimit = 1 << 20;

// A centre coordinate in whole pixels: rounded, ties to even, and held within kCentreLimit.
inline int CentrePixel(runtime::Single value) {
  if (value > kCentreLimit) return kCentreLimit;
  if (value < -kCentreLimit) return -kCentreLimit;
  return runtime::RoundSingleToInt(value);
}

// An aspect of at most 1 as the whole number of 256ths that flattens the vertical offsets.
inline int FlatteningOf(runtime::Single aspect) {
  // Scaling by 256 is exact, so the single product rounds as the extended one would.
  return runtime::RoundSingleToInt(aspect * 256.0f);
}

// An offset scaled by a flattening carried as a whole number of 256ths, halves rounded up.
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

// Hands every pixel of the figure of whole-pixel radius `radius`, its vertical offsets flattened by
// `factor` 256ths, to `plot` as offsets from its centre; a pixel may come more than once.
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
