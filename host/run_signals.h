#pragma once
// Turns the terminating signals into requests to a run, the same way for every backend.

#include "host/host_machine.h"
#include "host/os/signal_watch.h"

namespace veldrim::host {

// Watches the signals for a run. While the watch lives, SIGINT is a break, as Ctrl+C in the
// terminal is. SIGTERM and SIGHUP end the run as closing the window does, through the end sequence,
// so that every file is whole.
os::SignalWatch WatchRunSignals(HostMachine& machine);

}  // namespace veldrim::host
