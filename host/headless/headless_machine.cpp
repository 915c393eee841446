#include "host/headless/headless_machine.h"

#include <utility>

namespace veldrim::host {

HeadlessMachine::HeadlessMachine(std::unique_ptr<machine::Console> console, RunSettings settings)
    : HostMachine(std::move(console), settings),
      speaker_(settings.pace.EmulatedTurnsPerSecond(), settings.mute) {
  // Time is virtual: the speaker moves its clock on once a turn, by one turn's time at the nominal
  // speed, and its sound is what any sink takes.
  SetSpeakerOnTurnsTime(speaker_);
  // Nothing presents this screen, so its changes need no tracking. A recording and the final
  // picture copy it whole.
  screen().SetChangeTracking(false);
}

}  // namespace veldrim::host
