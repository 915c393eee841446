#include <memory>
#include <utility>

#include "app/outputs.h"
#include "app/program.h"
#include "app/runs.h"
#include "host/headless/headless_machine.h"
#include "host/report.h"
#include "host/run_signals.h"

namespace veldrim::app {

int RunHeadless(const Options& options) {
  // A signal that comes while the files are made waits for the watch, which ends the run cleanly.
  host::SignalWatch::HoldSignals();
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
  // The machine holds its screen, far larger than a thread's stack should carry: on the heap, a
  // lack of memory for it is a failure the program can say, where the stack's would be a crash.
  const auto machine = std::make_unique<host::HeadlessMachine>(
      std::move(console),
      host::RunSettings{options.clock, options.keys, options.speed.value_or(host::Pace::Max())},
      std::move(sound));
  // The audio file is opened with its speaker; a FIFO's open may have been ended by a signal.
  if (const std::string& error = machine->headlessSpeaker().audioError(); !error.empty()) {
    outputs.Fail("cannot write the audio", error);
    return 1;
  }
  // A recording or an audio file that cannot be written ends the run at once: what is left of the
  // run would be lost.
  bool audioFailureSaid = false;
  machine->headlessSpeaker().SetOnAudioFailure(
      [&outputs, &machine, &audioFailureSaid](const std::string& failure) {
        outputs.Fail("cannot write the audio", failure);
        audioFailureSaid = true;
        machine->RequestQuit();
      });
  if (!outputs.Watch(options, *machine,
                     [&machine](const std::string&) { machine->RequestQuit(); })) {
    return 1;
  }
  if (machine::SoundSink* sound = outputs.recordingSound())
    machine->headlessSpeaker().AddSink(sound);
  Program program(*machine, outputs.printer());
  // The signals stay caught until every file is whole, so that more of them (a burst of Ctrl+C)
  // cannot end the program halfway through its files. Once the program has ended, a signal only
  // cuts short a wait on a FIFO that nothing reads.
  host::SignalWatch signals = host::WatchRunSignals(*machine);
  const int exitCode = program.Run();
  // The run is over, and the machine it would end goes before its speaker does.
  machine->headlessSpeaker().SetOnAudioFailure({});
  signals.InterruptWaits();
  const std::string& audioError = machine->headlessSpeaker().audioError();
  if (!audioError.empty() && !audioFailureSaid) outputs.Fail("cannot write the audio", audioError);
  const int finished = outputs.Finish(exitCode, *machine, program);
  // Every file is whole now; a signal after this ends nothing and changes no exit code.
  host::SignalWatch::HoldSignals();
  return finished;
}

}  // namespace veldrim::app
