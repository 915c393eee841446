#include <benchmark/benchmark.h>

#include <memory>

#include "render/ellipse.h"

namespace {

using veldrim::machine::Screen;

// One figure wholly on the screen (the fast path) and one across an edge, by radius.
void BM_DrawEllipse(benchmark::State& state) {
  auto screen = std::make_unique<Screen>();
  screen->SetOpen(true);
  const float radius = static_cast<float>(state.range(0));
  const float x = state.range(1) ? 2.0f : 320.0f;
  for (auto _ : state) {
    veldrim::render::DrawEllipse(*screen, x, 240, radius, 9);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawEllipse)->ArgsProduct({{2, 5, 8, 12, 25}, {0, 1}})->ArgNames({"radius", "edge"});

void BM_DrawMouth(benchmark::State& state) {
  auto screen = std::make_unique<Screen>();
  screen->SetOpen(true);
  for (auto _ : state) {
    veldrim::render::DrawEllipse(*screen, 320, 240, static_cast<float>(state.range(0)), 9, 0.1f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawMouth)->Arg(2)->Arg(12);

}  // namespace
