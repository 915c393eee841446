#include "platform/headless_machine.h"

#include <utility>

namespace veldrim::platform {

HeadlessMachine::HeadlessMachine(Console console, KeyScript script, std::optional<TimeOfDay> clock)
    : Machine(console), script_(std::move(script)), clock_(clock) {}

bool HeadlessMachine::EnterGraphicsMode() {
  screen().Fill(0);
  screen().SetOpen(true);
  screen().MarkChanged();
  text().Reset();
  return true;
}

bool HeadlessMachine::DeliverNext() {
  if (nextKey_ == script_.keys.size()) return false;
  for (const KeyEvent& event : script_.keys[nextKey_].events) keyboard().Handle(event);
  ++nextKey_;
  return true;
}

std::optional<Keystroke> HeadlessMachine::PollKeystroke() {
  ++polls_;
  while (nextKey_ < script_.keys.size() && script_.keys[nextKey_].turn <= polls_) DeliverNext();
  return keyboard().buffer.Take();
}

std::optional<Keystroke> HeadlessMachine::WaitKeystroke() {
  for (;;) {
    if (auto keystroke = keyboard().buffer.Take()) return keystroke;
    if (!DeliverNext()) return std::nullopt;
  }
}

void HeadlessMachine::WaitForRequest() {
  while (keyboard().requests.load(std::memory_order_acquire) == 0) {
    if (!DeliverNext()) keyboard().Request(kQuitRequest);
  }
}

TimeOfDay HeadlessMachine::ReadTimeOfDay() {
  return clock_ ? *clock_ : ReadLocalTimeOfDay();
}

}  // namespace veldrim::platform
