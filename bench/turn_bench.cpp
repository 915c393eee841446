#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <memory>

#include "app/program.h"
#include "host/fd_console.h"
#include "host/headless/headless_machine.h"

namespace {

// Whole turns of the program on the headless machine, from the midnight scene. The key that ends
// the run comes after the measured turns.
void BM_RunTurn(benchmark::State& state) {
  const std::int64_t turns = state.range(0);
  for (auto _ : state) {
    veldrim::host::KeyScript script;
    veldrim::host::AddKeyAtTurn(script, turns, "space");
    const int null = open("/dev/null", O_RDWR);
    auto machine = std::make_unique<veldrim::host::HeadlessMachine>(
        std::make_unique<veldrim::host::FdConsole>(null, null), script,
        veldrim::machine::TimeOfDay{});
    veldrim::app::Program program(*machine);
    program.Run();
    close(null);
  }
  state.SetItemsProcessed(state.iterations() * turns);
}
BENCHMARK(BM_RunTurn)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
