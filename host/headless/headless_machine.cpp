#include "host/headless/headless_machine.h"

#include <utility>

namespace veldrim::host {

HeadlessMachine::HeadlessMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
                                 HeadlessSpeaker::Settings sound)
    : HostMachine(std::move(console), std::move(settings)), speaker_(std::move(sound)) {
  // Time is virtual: the speaker moves its clock on once a turn, by one turn's time at the nominal
  // speed.
  SetTurnHook(machine::TurnStage::Clock, &speaker_);
  // Nothing presents this screen, so its changes need no tracking. A recording and the final
  // picture copy it whole.
  screen().SetChangeTracking(false);
}

}  // namespace veldrim::host
