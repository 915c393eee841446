#include "app/run_on.h"

#include <optional>
#include <utility>

#include "host/run_signals.h"

namespace veldrim::app {

std::unique_ptr<os::SignalWatch> Backend::WatchSignals(host::HostMachine& machine) {
  // Made in place: a watch cannot be moved.
  return std::unique_ptr<os::SignalWatch>(new os::SignalWatch(host::WatchRunSignals(machine)));
}

int RunOn(const Options& options, Backend& backend) {
  // A signal that comes while the files are made waits for the watch, which ends the run cleanly.
  os::SignalWatch::HoldSignals();
  if (!backend.Open()) return 1;
  Outputs outputs;
  if (!outputs.Prepare(options)) return 1;
  int finished = 0;
  while (backend.NextScene()) {
    auto console = backend.MakeConsole(outputs);
    if (!console) return 1;
    std::unique_ptr<machine::Speaker> speaker = backend.MakeSpeaker();
    if (!outputs.OpenAudio()) return 1;
    // The machine holds its screen, far larger than a thread's stack should carry: on the heap, a
    // lack of memory for it is a failure the program can say, where the stack's would be a crash.
    const std::unique_ptr<host::HostMachine> machine = backend.MakeMachine(
        std::move(console),
        host::RunSettings{options.startTime, options.keys, RunPace(options), options.mute},
        std::move(speaker));
    if (!outputs.Watch(options, *machine,
                       [&backend, &machine](std::string_view stopped, const std::string& failure) {
                         backend.OnFileStopped(*machine, stopped, failure);
                       })) {
      return 1;
    }
    Program program(*machine, outputs.printer());
    // The signals stay caught until every file is whole, so that more of them (a burst of Ctrl+C)
    // cannot end the program halfway through its files. Once the program has ended, a signal only
    // cuts short a wait on a FIFO that nothing reads.
    const std::unique_ptr<os::SignalWatch> signals = backend.WatchSignals(*machine);
    const int exitCode = backend.Run(*machine, program);
    if (signals) signals->InterruptWaits();
    backend.AfterRun(*machine);
    finished = outputs.Finish(exitCode, *machine, program);
    // Every file is whole now; a signal after this ends nothing and changes no exit code. The
    // watch goes only once the signals are held, so that none reaches their default end.
    if (signals) os::SignalWatch::HoldSignals();
  }
  // A signal after the last scene (a daemon may send its SIGTERM to a screensaver more than once,
  // to it and to its process group) ends nothing either.
  os::SignalWatch::HoldSignals();
  return finished;
}

}  // namespace veldrim::app
