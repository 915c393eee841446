#pragma once
// The faces drawn plainly, figure by figure, straight from their rules: every pixel of every figure
// tested against the screen's edges, and the break check before each figure. Tests hold the
// program's drawing against it.

#include <array>

#include "machine/screen.h"
#include "physics/world.h"
#include "runtime/break_check.h"
#include "runtime/numbers.h"

namespace veldrim::testing {

using runtime::Extended;
using runtime::Single;
using runtime::Store;

// One figure: the midpoint walk of an eighth of the circle, each step plotting eight pixels, the
// vertical offsets flattened by the aspect (in 256ths, halves rounded up).
inline void ReferenceFigure(machine::Screen& screen, Single x, Single y, Single radius, int colour,
                            Single aspect = 1) {
  const int cx = runtime::RoundSingleToInt(x);
  const int cy = runtime::RoundSingleToInt(y);
  const int r = runtime::RoundSingleToInt(radius);
  const int factor = runtime::RoundSingleToInt(aspect * 256);
  const auto s = [&](int v) { return (factor * v + 128) / 256; };  // v >= 0
  const auto plot = [&](int px, int py) {
    if (px >= 0 && px < machine::kScreenWidth && py >= 0 && py < machine::kScreenHeight) {
      screen.Set(px, py, static_cast<std::uint8_t>(colour));
    }
  };
  int u = 0, w = r, d = 1 - r;
  for (;;) {
    plot(cx + u, cy - s(w));
    plot(cx - u, cy - s(w));
    plot(cx + u, cy + s(w));
    plot(cx - u, cy + s(w));
    plot(cx + w, cy - s(u));
    plot(cx - w, cy - s(u));
    plot(cx + w, cy + s(u));
    plot(cx - w, cy + s(u));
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

// The outline, the left eye, the right eye and the mouth, with a check before each and after the
// last.
inline void ReferenceFace(machine::Screen& screen, Single x, Single y, Single r, Single c,
                          const runtime::BreakCheck& check) {
  const int colour = runtime::RoundSingleToInt(c);
  const Single eyeY = Store(Extended{y} - Extended{r} / 2.5f);
  const Single eyeRadius = Store(Extended{r} / 3);
  check();
  ReferenceFigure(screen, x, y, r, colour);
  check();
  ReferenceFigure(screen, Store(Extended{x} - Extended{r} / 2), eyeY, eyeRadius, colour);
  check();
  ReferenceFigure(screen, Store(Extended{x} + Extended{r} / 2), eyeY, eyeRadius, colour);
  check();
  ReferenceFigure(screen, x, Store(Extended{y} + Extended{r} / 2), Store(Extended{r} / 2), colour,
                  0.1f);
  check();
}

// Where each ball was last drawn, all 0 at the start.
struct ReferenceTables {
  std::array<Single, physics::kBallCount + 1> x{}, y{}, r{};
};

// The turn's drawing step: the last face in colour 0, the new one, the tables, with their checks.
inline void ReferenceRedraw(machine::Screen& screen, ReferenceTables& tables,
                            const physics::World& world, const runtime::BreakCheck& check) {
  const auto i = static_cast<std::size_t>(world.current);
  check();
  ReferenceFace(screen, tables.x[i], tables.y[i], tables.r[i], 0, check);
  check();
  ReferenceFace(screen, world.curX, world.curY, world.curRadius,
                static_cast<Single>(world.balls(world.current).colour), check);
  check();
  tables.x[i] = world.curX;
  check();
  tables.y[i] = world.curY;
  check();
  tables.r[i] = world.curRadius;
}

}  // namespace veldrim::testing
