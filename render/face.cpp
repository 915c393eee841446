#include "render/face.h"

#include "render/ellipse.h"

namespace veldrim::render {

using runtime::Extended;
using runtime::Store;

void CreatePrevTables(PrevTables& tables) {
  for (int i = 0; i <= physics::kBallCount; ++i) {
    tables.prevX(i) = 0;
    tables.prevY(i) = 0;
    tables.prevRadius(i) = 0;
  }
}

void DrawBall(machine::Screen& screen, Single x, Single y, Single r, Single c,
              const runtime::BreakCheck& check) {
  const int colour = runtime::RoundSingleToInt(c);
  const Single eyeRise = 2.5f;
  const Single third = 3;
  const Single mouthAspect = 0.1f;
  // Each derived value is formed at extended precision and rounded once as it is handed on. Halving
  // is exact, so r / 2 is formed once for all three figures that use it.
  const Extended half = Extended{r} / 2;
  const Extended rise = Extended{r} / eyeRise;
  check();
  DrawEllipse(screen, x, y, r, colour);
  check();
  const Single eyeY = Store(Extended{y} - rise);
  const Single eyeRadius = Store(Extended{r} / third);
  DrawEllipse(screen, Store(Extended{x} - half), eyeY, eyeRadius, colour);
  check();
  DrawEllipse(screen, Store(Extended{x} + half), eyeY, eyeRadius, colour);
  check();
  DrawEllipse(screen, x, Store(Extended{y} + half), Store(half), colour, mouthAspect);
  check();
  screen.MarkChanged();
}

void RedrawBall(machine::Screen& screen, PrevTables& tables, const physics::World& world,
                const runtime::BreakCheck& check) {
  const std::int16_t current = world.current;
  check();
  DrawBall(screen, tables.prevX(current), tables.prevY(current), tables.prevRadius(current), 0,
           check);
  check();
  DrawBall(screen, world.curX, world.curY, world.curRadius,
           static_cast<Single>(world.balls(current).colour), check);
  check();
  tables.prevX(current) = world.curX;
  check();
  tables.prevY(current) = world.curY;
  check();
  tables.prevRadius(current) = world.curRadius;
}

}  // namespace veldrim::render
