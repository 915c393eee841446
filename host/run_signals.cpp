/*
 * Hands watched signals to the machine on the watch's own thread, so the machine must outlive the
 * watch.
 */
#include "host/run_signals.h"

#include <csignal>

namespace veldrim::host {

os::SignalWatch WatchRunSignals(HostMachine& machine) {
  return os::SignalWatch([&machine](int signal) {
    if (signal == SIGINT) {
      machine.RequestBreak();
    } else {
      machine.RequestQuit();
    }
  });
}

}  // namespace veldrim::host
