#include "physics/contacts.h"

namespace veldrim::physics {

using runtime::Divide;
using runtime::Extended;
using runtime::Store;
using runtime::StoreDifference;
using runtime::StoreSum;

namespace {

// The square of a difference, at extended precision. It stands for a power operation whose last
// places are not fixed, and the product is the closest value that such an operation can give.
Extended Square(Extended value) {
  return value * value;
}

// Whether the contact test surely fails, decided in double precision. That test compares the root
// of `squares` with `s` in the extended type. Only its outcome matters, and none of its operations
// can raise an error, so skipping it where this says so changes nothing. Why this never skips a
// test that would pass, with u = 2^-53, v = 2^-64, and S and D2 the exact sum of the radii and
// squared distance: each double step rounds once, with a relative error below u, and nothing
// underflows or overflows (the singles' differences are multiples of 2^-149 and below 2^129). So
// the bound is at least S^2 (1 + 2^-20)(1 - u)^4 and d2 at most D2 (1 + u)^4. A pair for which this
// is true has D2 > S^2 (1 + 2^-21), a distance beyond S (1 + 2^-22), or beyond 0 where S is 0. The
// extended test rounds four times under its root, once for the root and once for s, each by at most
// v. So its root stays above S (1 + 2^-22)(1 - v)^3 and its s below S (1 + v), and it fails too.
bool SurelyApart(Single x, Single y, Single radius, const Ball& other) {
  const double dx = double{x} - other.x;
  const double dy = double{y} - other.y;
  const double sum = double{radius} + other.radius;
  const double d2 = dx * dx + dy * dy;
  return d2 > sum * sum * (1 + 0x1p-20);
}

}  // namespace

void CheckContacts(World& world, machine::Speaker& speaker, const runtime::BreakCheck& check) {
  check();
  const std::int16_t limit = kBallCount;
  // The loop index lives in a register and is written back to `other` at every step, because the
  // collision and anyone stopping the program read it there. A loop over `other` itself would make
  // the compiler load it from memory again after each check's call.
  for (std::int16_t index = 1; world.other = index, index <= limit;
       index = runtime::AddInt16(index, 1)) {
    check();
    if (index == world.current) continue;
    check();
    const Ball& other = world.balls(index);
    check();
    // Most pairs are far apart, which a test in double precision proves without the extended type.
    if (SurelyApart(world.curX, world.curY, world.curRadius, other)) continue;
    const Extended s = Extended{other.radius} + world.curRadius;
    const Extended squares =
        Square(Extended{world.curX} - other.x) + Square(Extended{world.curY} - other.y);
    if (runtime::SquareRoot(squares) <= s) {
      Collide(world, world.current, index, speaker, check);
    }
  }
}

void Collide(World& world, std::int16_t a, std::int16_t b, machine::Speaker& speaker,
             const runtime::BreakCheck& check) {
  BallTable& balls = world.balls;
  // Each statement is one expression at extended precision, stored once, with a check before it.
  // Statements that only add or subtract two singles take the single-precision shortcut.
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
  const Single m = StoreSum(am, bm);
  check();
  const Single cvx = Store(Divide(Extended{am} * avx + Extended{bm} * bvx, m));
  check();
  const Single cvy = Store(Divide(Extended{am} * avy + Extended{bm} * bvy, m));
  check();
  const Single aux = StoreDifference(avx, cvx);
  check();
  const Single auy = StoreDifference(avy, cvy);
  check();
  const Single bux = StoreDifference(bvx, cvx);
  check();
  const Single buy = StoreDifference(bvy, cvy);
  check();
  const Single dx = StoreDifference(balls(a).x, balls(b).x);
  check();
  const Single dy = StoreDifference(balls(a).y, balls(b).y);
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
  balls(b).x = StoreSum(balls(b).x, balls(b).vx);
  check();
  balls(b).y = StoreSum(balls(b).y, balls(b).vy);
  check();
  balls(a).x = StoreSum(balls(a).x, balls(a).vx);
  check();
  balls(a).y = StoreSum(balls(a).y, balls(a).vy);
  check();
  // The click is 4000 Hz for 0.03 clock ticks, queued without waiting for it to sound.
  speaker.Sound(machine::MakeToneRequest(4000, 0.03f), check);
  ++world.clicks;
}

}  // namespace veldrim::physics
