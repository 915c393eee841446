#include "host/headless/headless_machine.h"

#include <utility>

#include "host/local_clock.h"

namespace veldrim::host {

HeadlessMachine::HeadlessMachine(std::unique_ptr<machine::Console> console, KeyScript script,
                                 std::optional<machine::TimeOfDay> clock,
                                 HeadlessSpeaker::Settings sound, Pace pace)
    : Machine(std::move(console)),
      keys_(std::move(script)),
      clock_(clock),
      speaker_(std::move(sound)),
      pacer_(pace, pacerClock_) {
  SetTurnHook(machine::TurnStage::Pace, &pacer_);
  SetTurnHook(machine::TurnStage::Keys, &keys_);
  // Time is virtual: every turn costs one turn at the nominal speed.
  SetTurnHook(machine::TurnStage::Clock, &speaker_);
  // Nothing presents this screen: a recording and the final picture copy it whole.
  screen().SetChangeTracking(false);
}

bool HeadlessMachine::EnterGraphicsMode() {
  screen().Fill(0);
  screen().SetOpen(true);
  screen().MarkChanged();
  text().Reset();
  return true;
}

std::optional<machine::Keystroke> HeadlessMachine::WaitKeystroke() {
  for (;;) {
    if (auto keystroke = keyboard().buffer.Take()) return keystroke;
    if (!keys_.DeliverNext(keyboard())) return std::nullopt;
  }
}

void HeadlessMachine::WaitForRequest() {
  while (keyboard().requests.load(std::memory_order_acquire) == 0) {
    if (!keys_.DeliverNext(keyboard())) keyboard().Request(machine::kQuitRequest);
  }
  pacer_.Restart();
}

machine::TimeOfDay HeadlessMachine::ReadTimeOfDay() {
  return clock_ ? *clock_ : ReadLocalTimeOfDay();
}

}  // namespace veldrim::host
