#include <benchmark/benchmark.h>

#include <memory>

#include "render/ellipse.h"
#include "render/face.h"
#include "tests/support/doubles.h"

namespace {

using veldrim::machine::Screen;

std::unique_ptr<Screen> OpenScreen() {
  auto screen = std::make_unique<Screen>();
  screen->SetOpen(true);
  screen->SetChangeTracking(false);
  return screen;
}

// One figure wholly on the screen (the fast path) and one across an edge, by radius.
void BM_DrawEllipse(benchmark::State& state) {
  auto screen = OpenScreen();
  const float radius = static_cast<float>(state.range(0));
  const float x = state.range(1) ? 2.0f : 320.0f;
  for (auto _ : state) {
    veldrim::render::DrawEllipse(*screen, x, 240, radius, 9);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawEllipse)->ArgsProduct({{2, 5, 8, 12, 25}, {0, 1}})->ArgNames({"radius", "edge"});

void BM_DrawMouth(benchmark::State& state) {
  auto screen = OpenScreen();
  for (auto _ : state) {
    veldrim::render::DrawEllipse(*screen, 320, 240, static_cast<float>(state.range(0)), 9, 0.1f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawMouth)->Arg(2)->Arg(12);

// A whole face of a ball's radius: figure by figure, and from its layout (met before).
void BM_DrawBall(benchmark::State& state) {
  auto screen = OpenScreen();
  const float radius = static_cast<float>(state.range(0));
  for (auto _ : state) {
    veldrim::render::DrawBall(*screen, 320.3f, 240.6f, radius, 9, veldrim::testing::NoBreak());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawBall)->Arg(5)->Arg(15)->Arg(25)->ArgName("radius");

void BM_DrawFace(benchmark::State& state) {
  auto screen = OpenScreen();
  auto faces = std::make_unique<veldrim::render::FaceLayouts>();
  const float radius = static_cast<float>(state.range(0));
  for (auto _ : state) {
    veldrim::render::DrawFace(*screen, *faces, 320.3f, 240.6f, radius, 9,
                              veldrim::testing::NoBreak());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawFace)->Arg(5)->Arg(15)->Arg(25)->ArgName("radius");

// The turn's drawing step for ten balls of the ball table's sizes moving about the screen: an
// erase and a draw a turn.
void BM_RedrawBall(benchmark::State& state) {
  auto screen = OpenScreen();
  auto tables = std::make_unique<veldrim::render::PrevTables>();
  veldrim::render::CreatePrevTables(*tables);
  veldrim::physics::World world;
  for (std::int16_t i = 1; i <= veldrim::physics::kBallCount; ++i) {
    const float r = 5.0f + 2.0f * i;
    world.balls(i) = veldrim::physics::Ball{
        r, 60.0f * i, 40.0f * i, 1.3f, 0.7f, r, static_cast<std::int16_t>(i)};
  }
  std::int16_t current = 0;
  for (auto _ : state) {
    current = current == veldrim::physics::kBallCount ? 1 : current + 1;
    veldrim::physics::Ball& ball = world.balls(current);
    ball.x = ball.x > 560 ? 40 : ball.x + ball.vx;
    ball.y = ball.y > 420 ? 40 : ball.y + ball.vy;
    world.current = current;
    world.curX = ball.x;
    world.curY = ball.y;
    world.curRadius = ball.radius;
    veldrim::render::RedrawBall(*screen, *tables, world, veldrim::testing::NoBreak());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawBall);

}  // namespace
