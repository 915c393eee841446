#include "physics/contacts.h"

namespace veldrim::physics {

using runtime::Divide;
using runtime::Extended;
using runtime::Store;

namespace {

// The square of a difference, at extended precision. It stands for a power operation whose last
// places are not fixed; the product is the closest such value.
Extended Square(Extended value) {
  return value * value;
}

}  // namespace

void CheckContacts(World& world, machine::Speaker& speaker, const runtime::BreakCheck& check) {
  check();
  const std::int16_t limit = kBallCount;
  // The loop index lives in a register and is written back to `other` at every step, where the
  // collision and anyone stopping the program read it: the checks' calls would otherwise make the
  // compiler load it from memory again after each of them.
  for (std::int16_t index = 1; world.other = index, index <= limit;
       index = runtime::AddInt16(index, 1)) {
    check();
    if (index == world.current) continue;
    check();
    const Ball& other = world.balls(index);
    const Extended s = Extended{other.radius} + world.curRadius;
    const Extended squares =
        Square(Extended{world.curX} - other.x) + Square(Extended{world.curY} - other.y);
    check();
    // Most pairs are far apart: past (s + 1) squared the root is surely beyond s, so it is taken
    // only where the outcome could depend on it.
    if (squares > Square(s + 1)) continue;
    if (runtime::SquareRoot(squares) <= s) {
      Collide(world, world.current, index, speaker, check);
    }
  }
}

void Collide(World& world, std::int16_t a, std::int16_t b, machine::Speaker& speaker,
             const runtime::BreakCheck& check) {
  BallTable& balls = world.balls;
  // Each statement is one expression at extended precision, stored once, with the check before it.
  check();
  const Single avx = balls(a).vx;
  check();
  const Single avy = balls(a).vy;
  check();
  const Single bvx = balls(b).vx;
  check();
  const Single bvy = balls(b).vy;
  check();
  const Single am = balls(a).mass;
  check();
  const Single bm = balls(b).mass;
  check();
  const Single m = Store(Extended{am} + bm);
  check();
  const Single cvx = Store(Divide(Extended{am} * avx + Extended{bm} * bvx, m));
  check();
  const Single cvy = Store(Divide(Extended{am} * avy + Extended{bm} * bvy, m));
  check();
  const Single aux = Store(Extended{avx} - cvx);
  check();
  const Single auy = Store(Extended{avy} - cvy);
  check();
  const Single bux = Store(Extended{bvx} - cvx);
  check();
  const Single buy = Store(Extended{bvy} - cvy);
  check();
  const Single dx = Store(Extended{balls(a).x} - balls(b).x);
  check();
  const Single dy = Store(Extended{balls(a).y} - balls(b).y);
  check();
  const Single h = Store((Extended{dx} * dx + Extended{dy} * dy) / 2);
  check();
  // Coincident centres make this zero over zero, which stops the program before any ball changes.
  const Single ka = Store(Divide(Extended{dx} * aux + Extended{dy} * auy, h));
  check();
  const Single kb = Store(Divide(Extended{dx} * bux + Extended{dy} * buy, h));
  check();
  balls(a).vx = Store(Extended{avx} - Extended{dx} * ka);
  check();
  balls(a).vy = Store(Extended{avy} - Extended{dy} * ka);
  check();
  balls(b).vx = Store(Extended{bvx} - Extended{dx} * kb);
  check();
  balls(b).vy = Store(Extended{bvy} - Extended{dy} * kb);
  check();
  balls(b).x = Store(Extended{balls(b).x} + balls(b).vx);
  check();
  balls(b).y = Store(Extended{balls(b).y} + balls(b).vy);
  check();
  balls(a).x = Store(Extended{balls(a).x} + balls(a).vx);
  check();
  balls(a).y = Store(Extended{balls(a).y} + balls(a).vy);
  check();
  // The click: 4000 Hz for 0.03 clock ticks, queued without waiting for it.
  speaker.Sound(machine::MakeToneRequest(4000, 0.03f), check);
  ++world.clicks;
}

}  // namespace veldrim::physics
