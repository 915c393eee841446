/*
 * Runs the waits, turn hooks and speaker choice that backends share. Hooks pace each turn, feed it
 * scripted keys and move a virtual speaker on. During a wait, the loops here pull script items
 * themselves and turn to the backend's events once none is left. Requests set their flags first
 * and wake the wait afterwards.
 */
#include "host/host_machine.h"

#include <utility>

#include "host/local_clock.h"

namespace veldrim::host {

// pacer_ is built from *pacerClock_, so the clock must stay declared before it.
HostMachine::HostMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
                         std::unique_ptr<PacerClock> clock)
    : Machine(std::move(console)),
      startTime_(settings.startTime),
      keys_(std::move(settings.keys)),
      pacerClock_(clock ? std::move(clock) : std::make_unique<MonotonicClock>()),
      pacer_(settings.pace, *pacerClock_),
      turnsPerSecond_(settings.pace.EmulatedTurnsPerSecond()),
      mute_(settings.mute) {
  SetTurnHook(machine::TurnStage::Pace, &pacer_);
  SetTurnHook(machine::TurnStage::Keys, &keys_);
}

void HostMachine::SetSpeakerOnTurnsTime(VirtualSpeaker& speaker) {
  playing_ = &speaker;
  onTurnsTime_ = &speaker;
  SetTurnHook(machine::TurnStage::Clock, &speaker);
}

void HostMachine::AddSoundSink(machine::SoundSink* sink) {
  if (onTurnsTime_ == nullptr) {
    copy_ = std::make_unique<SoundCopy>(*playing_, turnsPerSecond_, mute_);
    // This points playing_ at the copy's virtual speaker, so playing_ must be set to the copy
    // itself afterwards. Later sinks find onTurnsTime_ set and join the same copy.
    SetSpeakerOnTurnsTime(copy_->onTurnsTime());
    playing_ = copy_.get();
  }
  onTurnsTime_->AddSink(sink);
}

machine::TimeOfDay HostMachine::ReadTimeOfDay() {
  seeded_ = startTime_ ? *startTime_ : ReadLocalTimeOfDay();
  return *seeded_;
}

std::optional<machine::Keystroke> HostMachine::WaitKeystroke() {
  NotifyKeyWait(true);
  auto keystroke = AwaitKeystroke();
  NotifyKeyWait(false);
  return keystroke;
}

std::optional<machine::Keystroke> HostMachine::AwaitKeystroke() {
  for (;;) {
    if (auto keystroke = keyboard().buffer.Take()) return keystroke;
    if (IsQuitting()) return std::nullopt;
    // An item need not leave a keystroke, so the buffer is checked again before anything else is
    // tried.
    if (keys_.DeliverNext(keyboard())) continue;
    if (!WaitForKeyEvent(KeyWait::Keystroke)) return std::nullopt;
  }
}

void HostMachine::WaitForRequest() {
  NotifyKeyWait(true);
  AwaitRequest();
  NotifyKeyWait(false);
  // The time spent paused, and on the recording's hold of it, is not owed to the schedule.
  pacer_.Restart();
}

void HostMachine::AwaitRequest() {
  while (keyboard().requests.load(std::memory_order_acquire) == 0) {
    if (IsQuitting()) {
      // Leaves a request pending, as a normal end of this wait does.
      keyboard().Request(machine::kQuitRequest);
      break;
    }
    if (keys_.DeliverNext(keyboard())) continue;
    if (!WaitForKeyEvent(KeyWait::Request)) {
      keyboard().Request(machine::kQuitRequest);
      break;
    }
  }
}

void HostMachine::RequestBreak() {
  keyboard().Request(machine::kBreakRequest);
  WakeKeyWait();
}

void HostMachine::RequestQuit() {
  // Set before the request and the wake, so that a wait they end finds IsQuitting true.
  quitting_.store(true, std::memory_order_release);
  keyboard().Request(machine::kQuitRequest);
  // A key read that waits on a redirected input must not hold up the end.
  console().Interrupt();
  WakeKeyWait();
}

}  // namespace veldrim::host
