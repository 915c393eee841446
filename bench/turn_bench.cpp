#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <memory>

#include "app/program.h"
#include "host/fd_console.h"
#include "host/headless/headless_machine.h"

namespace {

// A watcher that looks at the screen every turn, as a recording does, so that every face is drawn
// as it comes.
class LookingObserver final : public veldrim::machine::TurnObserver {
 public:
  void OnTurn(std::int64_t, const veldrim::machine::Screen&) override {}
  void OnEnd(const veldrim::machine::Picture&) override {}
};

// Whole turns of the program on the headless machine, from the midnight scene, with the screen
// unwatched (its faces drawn only at the end) or watched. The key that ends the run comes after
// the measured turns.
void BM_RunTurn(benchmark::State& state) {
  const std::int64_t turns = state.range(0);
  LookingObserver looking;
  for (auto _ : state) {
    veldrim::host::KeyScript script;
    veldrim::host::AddKeyAtTurn(script, turns, "space");
    const int null = open("/dev/null", O_RDWR);
    auto machine = std::make_unique<veldrim::host::HeadlessMachine>(
        std::make_unique<veldrim::host::FdConsole>(null, null),
        veldrim::host::RunSettings{veldrim::machine::TimeOfDay{}, script});
    if (state.range(1)) machine->AddObserver(&looking);
    veldrim::app::Program program(*machine);
    program.Run();
    close(null);
  }
  state.SetItemsProcessed(state.iterations() * turns);
}
BENCHMARK(BM_RunTurn)
    ->ArgsProduct({{1000000}, {0, 1}})
    ->ArgNames({"turns", "watched"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
