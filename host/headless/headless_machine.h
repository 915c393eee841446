#pragma once
// The machine without a window or a sound device: one thread, a screen in memory, a keyboard fed
// from a script, and a clock that may be fixed. Everything about a run is reproducible.

#include <memory>
#include <optional>

#include "host/headless/headless_speaker.h"
#include "host/key_script.h"
#include "host/key_script_feeder.h"
#include "host/turn_pacer.h"
#include "machine/machine.h"

namespace veldrim::host {

class HeadlessMachine final : public machine::Machine {
 public:
  // Unpaced unless a pace is given.
  HeadlessMachine(std::unique_ptr<machine::Console> console, KeyScript script,
                  std::optional<machine::TimeOfDay> clock, HeadlessSpeaker::Settings sound = {},
                  Pace pace = Pace::Max());

  machine::Speaker& speaker() override { return speaker_; }
  HeadlessSpeaker& headlessSpeaker() { return speaker_; }
  bool EnterGraphicsMode() override;
  std::optional<machine::Keystroke> WaitKeystroke() override;
  void WaitForRequest() override;
  machine::TimeOfDay ReadTimeOfDay() override;

 protected:
  void RestoreDisplay() override {}

 private:
  KeyScriptFeeder keys_;
  std::optional<machine::TimeOfDay> clock_;
  HeadlessSpeaker speaker_;
  MonotonicClock pacerClock_;
  TurnPacer pacer_;
};

}  // namespace veldrim::host
