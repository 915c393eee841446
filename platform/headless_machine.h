#pragma once
// The machine without a window or a sound device: one thread, a screen in memory, a keyboard fed
// from a script, and a clock that may be fixed. Everything about a run is reproducible.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/headless_speaker.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/scripted_keys.h"
#include "platform/turn_pacer.h"

namespace veldrim::platform {

class HeadlessMachine final : public Machine {
 public:
  // Unpaced unless a pace is given.
  HeadlessMachine(Console console, KeyScript script, std::optional<TimeOfDay> clock,
                  HeadlessSpeaker::Settings sound = {}, Pace pace = Pace::Max());

  Speaker& speaker() override { return speaker_; }
  HeadlessSpeaker& headlessSpeaker() { return speaker_; }
  bool EnterGraphicsMode() override;
  std::optional<Keystroke> PollKeystroke() override;
  std::optional<Keystroke> WaitKeystroke() override;
  void WaitForRequest() override;
  TimeOfDay ReadTimeOfDay() override;

 protected:
  void RestoreDisplay() override {}

 private:
  ScriptedKeys keys_;
  std::optional<TimeOfDay> clock_;
  HeadlessSpeaker speaker_;
  MonotonicClock pacerClock_;
  TurnPacer pacer_;
};

}  // namespace veldrim::platform
