/*
 * Drives the keyboard from the script: a poll delivers the keys due by that turn, while a wait
 * pulls the next key at once.
 */
#include "platform/headless_machine.h"

#include <utility>

namespace veldrim::platform {

HeadlessMachine::HeadlessMachine(Console console, KeyScript script, std::optional<TimeOfDay> clock,
                                 HeadlessSpeaker::Settings sound, Pace pace)
    : Machine(console),
      keys_(std::move(script)),
      clock_(clock),
      speaker_(std::move(sound)),
      pacer_(pace, pacerClock_) {}

bool HeadlessMachine::EnterGraphicsMode() {
  screen().Fill(0);
  screen().SetOpen(true);
  screen().MarkChanged();
  text().Reset();
  return true;
}

std::optional<Keystroke> HeadlessMachine::PollKeystroke() {
  pacer_.Turn();
  // Observers see the screen before this turn's scripted keys arrive.
  NotifyTurn();
  keys_.BeforePoll(keyboard());
  speaker_.AdvanceTurn();
  return keyboard().buffer.Take();
}

std::optional<Keystroke> HeadlessMachine::WaitKeystroke() {
  for (;;) {
    // Buffered keystrokes go first; a delivered key may leave the buffer empty, so the loop tries
    // again until the script runs out.
    if (auto keystroke = keyboard().buffer.Take()) return keystroke;
    if (!keys_.DeliverNext(keyboard())) return std::nullopt;
  }
}

void HeadlessMachine::WaitForRequest() {
  while (keyboard().requests.load(std::memory_order_acquire) == 0) {
    // With the script used up, the quit request ends this loop.
    if (!keys_.DeliverNext(keyboard())) keyboard().Request(kQuitRequest);
  }
  pacer_.Restart();
}

TimeOfDay HeadlessMachine::ReadTimeOfDay() {
  return clock_ ? *clock_ : ReadLocalTimeOfDay();
}

}  // namespace veldrim::platform
