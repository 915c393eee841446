#include "render/ellipse.h"

#include <cmath>

namespace veldrim::render {

using runtime::Extended;

namespace {

// Far enough off the screen that every pixel of any allowed radius is clipped, and small enough
// that the pixel arithmetic stays within int.
constexpr Extended kCentreLimit = 1 << 20;

int CentrePixel(runtime::Single value) {
  const Extended rounded = runtime::RoundHalfEven(value);
  if (rounded > kCentreLimit) return static_cast<int>(kCentreLimit);
  if (rounded < -kCentreLimit) return -static_cast<int>(kCentreLimit);
  return static_cast<int>(rounded);
}

// A flattening carried as a whole number of 256ths.
int Scaled(int factor, int offset) {
  return (factor * offset + 128) >> 8;
}

struct Plotter {
  platform::Screen& screen;
  int cx, cy;
  std::uint8_t colour;

  void Unchecked(int x, int y) const { screen.Set(x, y, colour); }
  void Checked(int x, int y) const {
    if (x >= 0 && x < platform::kScreenWidth && y >= 0 && y < platform::kScreenHeight) {
      screen.Set(x, y, colour);
    }
  }
};

// Walks one eighth of the circle of radius r and plots its eight mirror images, the vertical (or,
// when `horizontal`, the horizontal) offsets scaled by `factor`.
template <bool kClip>
void Walk(const Plotter& p, int r, int factor, bool horizontal) {
  int u = 0;
  int w = r;
  int d = 1 - r;
  for (;;) {
    int su, sw, hu, hw;
    if (horizontal) {
      su = u;
      sw = w;
      hu = Scaled(factor, u);
      hw = Scaled(factor, w);
    } else {
      su = Scaled(factor, u);
      sw = Scaled(factor, w);
      hu = u;
      hw = w;
    }
    auto plot = [&](int x, int y) {
      if constexpr (kClip) {
        p.Checked(x, y);
      } else {
        p.Unchecked(x, y);
      }
    };
    plot(p.cx + hu, p.cy - sw);
    plot(p.cx - hu, p.cy - sw);
    plot(p.cx + hu, p.cy + sw);
    plot(p.cx - hu, p.cy + sw);
    plot(p.cx + hw, p.cy - su);
    plot(p.cx - hw, p.cy - su);
    plot(p.cx + hw, p.cy + su);
    plot(p.cx - hw, p.cy + su);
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

}  // namespace

void DrawEllipse(platform::Screen& screen, runtime::Single centreX, runtime::Single centreY,
                 runtime::Single radius, int colour, std::optional<runtime::Single> aspect) {
  if (!screen.IsOpen()) runtime::Raise(runtime::kIllegalFunctionCall);
  if (std::signbit(radius)) runtime::Raise(runtime::kIllegalFunctionCall);
  const Extended roundedRadius = runtime::RoundHalfEven(radius);
  if (roundedRadius > 32767) runtime::Raise(runtime::kOverflow);
  const int r = static_cast<int>(roundedRadius);

  int factor = 256;
  bool horizontal = false;
  if (aspect) {
    if (*aspect <= 1) {
      factor = static_cast<int>(runtime::RoundHalfEven(Extended{*aspect} * 256));
    } else {
      factor = static_cast<int>(runtime::RoundHalfEven(Extended{1} / *aspect * 256));
      horizontal = true;
    }
  }

  const Plotter plotter{screen, CentrePixel(centreX), CentrePixel(centreY),
                        static_cast<std::uint8_t>(colour)};
  const int reachX = horizontal ? Scaled(factor, r) : r;
  const int reachY = horizontal ? r : Scaled(factor, r);
  const int spanX = reachX < 0 ? -reachX : reachX;
  const int spanY = reachY < 0 ? -reachY : reachY;
  const bool onScreen = plotter.cx - spanX >= 0 && plotter.cx + spanX < platform::kScreenWidth &&
                        plotter.cy - spanY >= 0 && plotter.cy + spanY < platform::kScreenHeight;
  if (onScreen) {
    Walk<false>(plotter, r, factor, horizontal);
  } else {
    Walk<true>(plotter, r, factor, horizontal);
  }
}

}  // namespace veldrim::render
