#pragma once
// The machine without a window or a sound device, on which everything about a run is reproducible.
// It has one thread, a screen in memory, keys only from the script, and a speaker on virtual time.

#include <memory>

#include "host/host_machine.h"
#include "host/virtual_speaker.h"

namespace veldrim::host {

class HeadlessMachine final : public HostMachine {
 public:
  HeadlessMachine(std::unique_ptr<machine::Console> console, RunSettings settings);

 protected:
  // The screen in memory is the display.
  bool OpenDisplay() override { return true; }
  void RestoreDisplay() override {}
  // No key events come but the script's.
  bool WaitForKeyEvent(KeyWait) override { return false; }

 private:
  VirtualSpeaker speaker_;
};

}  // namespace veldrim::host
