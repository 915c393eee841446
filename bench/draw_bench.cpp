#include <benchmark/benchmark.h>

#include <memory>

#include "render/deferred_faces.h"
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

// Ten balls of the ball table's sizes moving about the screen, one a turn.
class MovingBalls {
 public:
  MovingBalls() {
    for (std::int16_t i = 1; i <= veldrim::physics::kBallCount; ++i) {
      const float r = 5.0f + 2.0f * i;
      world_.balls(i) = veldrim::physics::Ball{
          r, 60.0f * i, 40.0f * i, 1.3f, 0.7f, r, static_cast<std::int16_t>(i)};
    }
  }
  const veldrim::physics::World& Step() {
    current_ = current_ == veldrim::physics::kBallCount ? 1 : current_ + 1;
    veldrim::physics::Ball& ball = world_.balls(current_);
    ball.x = ball.x > 560 ? 40 : ball.x + ball.vx;
    ball.y = ball.y > 420 ? 40 : ball.y + ball.vy;
    world_.current = current_;
    world_.curX = ball.x;
    world_.curY = ball.y;
    world_.curRadius = ball.radius;
    return world_;
  }

 private:
  veldrim::physics::World world_;
  std::int16_t current_ = 0;
};

std::unique_ptr<veldrim::render::PrevTables> MakePrevTables() {
  auto tables = std::make_unique<veldrim::render::PrevTables>();
  veldrim::render::CreatePrevTables(*tables);
  return tables;
}

// The turn's drawing step: an erase and a draw a turn.
void BM_RedrawBall(benchmark::State& state) {
  auto screen = OpenScreen();
  auto tables = MakePrevTables();
  MovingBalls balls;
  for (auto _ : state) {
    veldrim::render::RedrawBall(*screen, *tables, balls.Step(), veldrim::testing::NoBreak());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawBall);

// The deferred drawing of the moving balls on a screen that nothing looks at.
struct UnseenBalls {
  UnseenBalls() { deferred.Enable(); }
  void Turn() { deferred.RedrawBall(*screen, *tables, balls.Step(), veldrim::testing::NoBreak()); }

  std::unique_ptr<Screen> screen = OpenScreen();
  std::unique_ptr<veldrim::render::PrevTables> tables = MakePrevTables();
  veldrim::render::DeferredFaces deferred;
  MovingBalls balls;
};

// The same step when nothing looks at the screen: noted, not drawn.
void BM_DeferredRedrawBall(benchmark::State& state) {
  UnseenBalls unseen;
  for (auto _ : state) {
    unseen.Turn();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DeferredRedrawBall);

// What a look at the screen costs after the given number of turns owed: under ten, those turns;
// from ten, a clear and ten turns.
void BM_CatchUp(benchmark::State& state) {
  UnseenBalls unseen;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int64_t turn = 0; turn < state.range(0); ++turn) unseen.Turn();
    state.ResumeTiming();
    unseen.deferred.CatchUp(*unseen.screen, unseen.tables->faces);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CatchUp)
    ->Arg(1)
    ->Arg(9)
    ->Arg(33)
    ->Arg(100)
    ->Arg(255)
    ->Arg(256)
    ->ArgName("owed")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
