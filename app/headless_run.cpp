#include <utility>

#include "app/outputs.h"
#include "app/program.h"
#include "app/runs.h"
#include "host/headless/headless_machine.h"
#include "host/report.h"
#include "host/run_signals.h"

namespace veldrim::app {

int RunHeadless(const Options& options) {
  Outputs outputs;
  if (!outputs.Prepare(options)) return 1;
  auto console = outputs.MakeConsole(options);
  if (!console) return 1;
  if (!options.turns && options.keys.keys.empty() && options.redirectInputPath.empty()) {
    host::ReportFailure(
        "a headless run with neither --turns nor --keys runs until a signal ends it (SIGTERM, "
        "SIGHUP, or Ctrl+C for a break)");
  }
  host::HeadlessSpeaker::Settings sound;
  sound.audioFile = outputs.TakeAudio();
  sound.mute = options.mute;
  sound.turnsPerSecond = EmulatedTurnsPerSecond(options);
  host::HeadlessMachine machine(
      std::move(console),
      host::RunSettings{options.clock, options.keys, options.speed.value_or(host::Pace::Max())},
      std::move(sound));
  if (!outputs.Watch(options, machine)) return 1;
  Program program(machine, outputs.printer());
  int exitCode = 0;
  {
    const host::SignalWatch signals = host::WatchRunSignals(machine);
    exitCode = program.Run();
  }
  const std::string& audioError = machine.headlessSpeaker().audioError();
  if (!audioError.empty()) outputs.Fail("cannot write the audio", audioError);
  return outputs.Finish(exitCode, machine, program);
}

}  // namespace veldrim::app
