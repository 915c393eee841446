#include "host/run_signals.h"

#include <csignal>

namespace veldrim::host {

SignalWatch WatchRunSignals(HostMachine& machine) {
  return SignalWatch([&machine](int signal) {
    if (signal == SIGINT) {
      machine.RequestBreak();
    } else {
      machine.RequestQuit();
    }
  });
}

}  // namespace veldrim::host
