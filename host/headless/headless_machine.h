#pragma once
// The machine without a window or a sound device: one thread, a screen in memory, keys only from
// the script, and a speaker on virtual time. Everything about a run is reproducible.

#include <memory>

#include "host/headless/headless_speaker.h"
#include "host/host_machine.h"

namespace veldrim::host {

class HeadlessMachine final : public HostMachine {
 public:
  HeadlessMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
                  HeadlessSpeaker::Settings sound = {});

  machine::Speaker& speaker() override { return speaker_; }
  HeadlessSpeaker& headlessSpeaker() { return speaker_; }
  bool EnterGraphicsMode() override;

 protected:
  void RestoreDisplay() override {}
  // No key event comes but the script's.
  bool WaitForKeyEvent(KeyWait) override { return false; }

 private:
  HeadlessSpeaker speaker_;
};

}  // namespace veldrim::host
