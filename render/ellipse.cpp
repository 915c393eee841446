#include "render/ellipse.h"

#include <cmath>

namespace veldrim::render {

using runtime::Extended;

namespace {

struct Figure {
  std::atomic<std::uint8_t>* pixels;
  int cx, cy;
  std::uint8_t colour;
  int radius;
  int factor;  // 256ths applied to the vertical offsets, or to the horizontal ones if `horizontal`
  bool horizontal;
};

void Put(std::atomic<std::uint8_t>* row, int x, std::uint8_t colour) {
  row[x].store(colour, std::memory_order_relaxed);
}

void PutClipped(std::atomic<std::uint8_t>* pixels, int x, int y, std::uint8_t colour) {
  if (x >= 0 && x < machine::kScreenWidth && y >= 0 && y < machine::kScreenHeight) {
    Put(pixels + static_cast<std::ptrdiff_t>(y) * machine::kScreenWidth, x, colour);
  }
}

// Draws a circle wholly on the screen, the commonest figure, without edge tests. Each step of the
// walk makes eight stores into four rows, and the walk moves those rows a whole row at a time.
void DrawCircleUnclipped(const Figure& f) {
  constexpr std::ptrdiff_t kRow = machine::kScreenWidth;
  std::atomic<std::uint8_t>* const centre = f.pixels + f.cy * kRow + f.cx;
  const std::uint8_t colour = f.colour;
  int u = 0;
  int w = f.radius;
  int d = 1 - f.radius;
  std::atomic<std::uint8_t>* top = centre - w * kRow;  // the rows at -w, +w, -u and +u
  std::atomic<std::uint8_t>* bottom = centre + w * kRow;
  std::atomic<std::uint8_t>* upper = centre;
  std::atomic<std::uint8_t>* lower = centre;
  for (;;) {
    Put(top, u, colour);
    Put(top, -u, colour);
    Put(bottom, u, colour);
    Put(bottom, -u, colour);
    Put(upper, w, colour);
    Put(upper, -w, colour);
    Put(lower, w, colour);
    Put(lower, -w, colour);
    if (u >= w) break;
    if (d < 0) {
      d += 2 * u + 3;
    } else {
      d += 2 * (u - w) + 5;
      --w;
      top += kRow;
      bottom -= kRow;
    }
    ++u;
    upper -= kRow;
    lower += kRow;
  }
}

// Draws a flattened figure wholly on the screen, without edge tests.
void DrawFlattenedUnclipped(const Figure& f) {
  std::atomic<std::uint8_t>* const centre =
      f.pixels + static_cast<std::ptrdiff_t>(f.cy) * machine::kScreenWidth + f.cx;
  Walk(f.radius, [&](int u, int w) {
    const int su = Scaled(f.factor, u);
    const int sw = Scaled(f.factor, w);
    std::atomic<std::uint8_t>* const above = centre - sw * machine::kScreenWidth;
    std::atomic<std::uint8_t>* const below = centre + sw * machine::kScreenWidth;
    std::atomic<std::uint8_t>* const high = centre - su * machine::kScreenWidth;
    std::atomic<std::uint8_t>* const low = centre + su * machine::kScreenWidth;
    Put(above, u, f.colour);
    Put(above, -u, f.colour);
    Put(below, u, f.colour);
    Put(below, -u, f.colour);
    Put(high, w, f.colour);
    Put(high, -w, f.colour);
    Put(low, w, f.colour);
    Put(low, -w, f.colour);
  });
}

// Draws any figure, testing each pixel against the screen's edges.
void DrawClipped(const Figure& f) {
  Walk(f.radius, [&](int u, int w) {
    int su = u, sw = w, hu = u, hw = w;
    if (f.horizontal) {
      hu = Scaled(f.factor, u);
      hw = Scaled(f.factor, w);
    } else {
      su = Scaled(f.factor, u);
      sw = Scaled(f.factor, w);
    }
    PutClipped(f.pixels, f.cx + hu, f.cy - sw, f.colour);
    PutClipped(f.pixels, f.cx - hu, f.cy - sw, f.colour);
    PutClipped(f.pixels, f.cx + hu, f.cy + sw, f.colour);
    PutClipped(f.pixels, f.cx - hu, f.cy + sw, f.colour);
    PutClipped(f.pixels, f.cx + hw, f.cy - su, f.colour);
    PutClipped(f.pixels, f.cx - hw, f.cy - su, f.colour);
    PutClipped(f.pixels, f.cx + hw, f.cy + su, f.colour);
    PutClipped(f.pixels, f.cx - hw, f.cy + su, f.colour);
  });
}

}  // namespace

void DrawEllipse(machine::Screen& screen, runtime::Single centreX, runtime::Single centreY,
                 runtime::Single radius, int colour, std::optional<runtime::Single> aspect) {
  if (!screen.IsOpen()) runtime::Raise(runtime::kIllegalFunctionCall);
  if (std::signbit(radius)) runtime::Raise(runtime::kIllegalFunctionCall);
  // A radius of 32767.5 or more rounds to 32768 or more.
  if (radius >= 32767.5f) runtime::Raise(runtime::kOverflow);
  const int r = runtime::RoundSingleToInt(radius);

  int factor = 256;
  bool horizontal = false;
  if (aspect) {
    if (*aspect <= 1) {
      factor = FlatteningOf(*aspect);
    } else {
      factor = static_cast<int>(runtime::RoundHalfEven(Extended{1} / *aspect * 256));
      horizontal = true;
    }
  }

  const int cx = CentrePixel(centreX);
  const int cy = CentrePixel(centreY);
  const int reachX = horizontal ? Scaled(factor, r) : r;
  const int reachY = horizontal ? r : Scaled(factor, r);
  const int spanX = reachX < 0 ? -reachX : reachX;
  const int spanY = reachY < 0 ? -reachY : reachY;
  // Every pixel of the figure, clipped or not, lies within these spans around the centre. Naming
  // that box lets a presenter read only the part of the screen that changed.
  const Figure figure{screen.PixelsWithin(cx - spanX, cy - spanY, 2 * spanX + 1, 2 * spanY + 1),
                      cx,
                      cy,
                      static_cast<std::uint8_t>(colour),
                      r,
                      factor,
                      horizontal};
  const bool onScreen = figure.cx - spanX >= 0 && figure.cx + spanX < machine::kScreenWidth &&
                        figure.cy - spanY >= 0 && figure.cy + spanY < machine::kScreenHeight;
  if (!onScreen || horizontal || factor < 0) {
    DrawClipped(figure);
  } else if (factor == 256) {
    DrawCircleUnclipped(figure);
  } else {
    DrawFlattenedUnclipped(figure);
  }
}

}  // namespace veldrim::render
