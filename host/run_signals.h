#pragma once
// The terminating signals as requests to a run, the same for every backend.

#include "host/host_machine.h"
#include "host/signal_watch.h"

namespace veldrim::host {

// While the watch lives, SIGINT is a break (as Ctrl+C in the terminal is) and SIGTERM or SIGHUP
// end the run as closing the window does: through the end sequence, so that every file is whole.
SignalWatch WatchRunSignals(HostMachine& machine);

}  // namespace veldrim::host
