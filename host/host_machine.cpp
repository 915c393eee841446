#include "host/host_machine.h"

#include <functional>
#include <utility>

#include "host/local_clock.h"

namespace veldrim::host {

HostMachine::HostMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
                         std::unique_ptr<PacerClock> clock)
    : Machine(std::move(console)),
      clock_(settings.clock),
      keys_(std::move(settings.keys)),
      pacerClock_(clock ? std::move(clock) : std::make_unique<MonotonicClock>()),
      pacer_(settings.pace, *pacerClock_) {
  SetTurnHook(machine::TurnStage::Pace, &pacer_);
  SetTurnHook(machine::TurnStage::Keys, &keys_);
}

machine::TimeOfDay HostMachine::ReadTimeOfDay() {
  seeded_ = clock_ ? *clock_ : ReadLocalTimeOfDay();
  return *seeded_;
}

namespace {

// Tells the turn observers of a wait for a key, from its start to wherever it ends.
class KeyWaitNotice {
 public:
  explicit KeyWaitNotice(std::function<void(bool)> notify) : notify_(std::move(notify)) {
    notify_(true);
  }
  ~KeyWaitNotice() { notify_(false); }
  KeyWaitNotice(const KeyWaitNotice&) = delete;
  KeyWaitNotice& operator=(const KeyWaitNotice&) = delete;

 private:
  std::function<void(bool)> notify_;
};

}  // namespace

std::optional<machine::Keystroke> HostMachine::WaitKeystroke() {
  const KeyWaitNotice notice([this](bool begins) { NotifyKeyWait(begins); });
  for (;;) {
    if (auto keystroke = keyboard().buffer.Take()) return keystroke;
    if (IsQuitting()) return std::nullopt;
    if (keys_.DeliverNext(keyboard())) continue;
    if (!WaitForKeyEvent(KeyWait::Keystroke)) return std::nullopt;
  }
}

void HostMachine::WaitForRequest() {
  const KeyWaitNotice notice([this](bool begins) { NotifyKeyWait(begins); });
  while (keyboard().requests.load(std::memory_order_acquire) == 0) {
    if (IsQuitting()) {
      keyboard().Request(machine::kQuitRequest);
      break;
    }
    if (keys_.DeliverNext(keyboard())) continue;
    if (!WaitForKeyEvent(KeyWait::Request)) {
      keyboard().Request(machine::kQuitRequest);
      break;
    }
  }
  // The time spent paused is not owed to the schedule.
  pacer_.Restart();
}

void HostMachine::RequestBreak() {
  keyboard().Request(machine::kBreakRequest);
  WakeKeyWait();
}

void HostMachine::RequestQuit() {
  quitting_.store(true, std::memory_order_release);
  keyboard().Request(machine::kQuitRequest);
  // A key read that waits on a redirected input must not hold up the end.
  console().Interrupt();
  WakeKeyWait();
}

}  // namespace veldrim::host
