#pragma once
// The one sequence that every run goes through, and what each backend adds to it.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/options.h"
#include "app/outputs.h"
#include "app/program.h"
#include "host/fd_console.h"
#include "host/host_machine.h"
#include "host/os/signal_watch.h"
#include "machine/speaker.h"

namespace veldrim::app {

// What differs from one backend to another: its machine, its speaker, what a file that stops
// writing does to the run, and how the program runs on it. RunOn calls these in the order they are
// declared.
class Backend {
 public:
  explicit Backend(const Options& options) : options_(options) {}
  virtual ~Backend() = default;

  // Gets ready before any file is made. Gives false, having said why, when the run cannot start.
  virtual bool Open() { return true; }
  // Whether a scene is to run: a run has one, a screensaver one after another until it ends.
  virtual bool NextScene() { return !std::exchange(ran_, true); }
  // The console of the scene; by default the one the outputs make from the options.
  virtual std::unique_ptr<host::FdConsole> MakeConsole(Outputs& outputs) {
    return outputs.MakeConsole(options_);
  }
  // The speaker that is heard, made once the console is; the backend says here what the run will
  // lack. Nothing for a machine that plays a speaker of its own.
  virtual std::unique_ptr<machine::Speaker> MakeSpeaker() = 0;
  virtual std::unique_ptr<host::HostMachine> MakeMachine(
      std::unique_ptr<host::FdConsole> console, host::RunSettings settings,
      std::unique_ptr<machine::Speaker> speaker) = 0;
  // A file of the run stopped writing, its failure said already: `stopped` names it ("the
  // recording", "the audio file").
  virtual void OnFileStopped(host::HostMachine& machine, std::string_view stopped,
                             const std::string& failure) = 0;
  // The watch that turns the signals into requests to the scene's machine; nothing for a backend
  // that watches them itself for its whole run.
  virtual std::unique_ptr<os::SignalWatch> WatchSignals(host::HostMachine& machine);
  // Runs the program on the machine and gives its exit code.
  virtual int Run(host::HostMachine&, Program& program) { return program.Run(); }
  // Once the program has ended, before the files are finished.
  virtual void AfterRun(host::HostMachine&) {}

 protected:
  const Options& options_;

 private:
  bool ran_ = false;
};

// Runs the program on the backend's machine with the outputs the options name, and gives the exit
// code: the machine, the outputs, the signals, the run and the end, the same for every backend.
int RunOn(const Options& options, Backend& backend);

}  // namespace veldrim::app
