#pragma once
// The machine on a real host: what every backend's run needs, written once.

#include <atomic>
#include <memory>
#include <optional>

#include "host/keyboard/key_script.h"
#include "host/keyboard/key_script_feeder.h"
#include "host/turn_pacer.h"
#include "machine/machine.h"

namespace veldrim::host {

// What makes a run reproducible, whatever shows it.
struct RunSettings {
  std::optional<machine::TimeOfDay> clock;  // nothing: the local time of day
  KeyScript keys;
  Pace pace = Pace::Max();
};

// A machine whose scene comes from the given clock or the local time, whose scripted keys reach
// the keyboard handler at their turns, whose turns keep the pace on the backend's clock, and which
// takes requests from signals and window events. A backend adds its screen, its keys, its sound
// and one way of waiting for a key event.
class HostMachine : public machine::Machine {
 public:
  machine::TimeOfDay ReadTimeOfDay() final;
  // The keystrokes of the buffer first, then the script's, then the backend's key events.
  std::optional<machine::Keystroke> WaitKeystroke() final;
  // The script's keys first, then the backend's key events; a backend that can give no more key
  // events ends the run.
  void WaitForRequest() final;

  // A break, as Ctrl+Break is. Any thread may call it.
  void RequestBreak();
  // Ends the run at once through the end sequence, as closing the window does: every wait ends and
  // no later one begins. Any thread may call it.
  void RequestQuit();
  bool IsQuitting() const { return quitting_.load(std::memory_order_acquire); }

  // The time of day the scene was seeded with; nothing before the program read it.
  const std::optional<machine::TimeOfDay>& seededClock() const { return seeded_; }

 protected:
  // Without a clock of its own a backend's turns are paced on CLOCK_MONOTONIC.
  HostMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
              std::unique_ptr<PacerClock> clock = nullptr);

  enum class KeyWait {
    Keystroke,  // the program waits for a keystroke
    Request,    // the program is paused, waiting for a request
  };
  // Waits until a key event may have come, or until WakeKeyWait; false when no key event can come
  // any more (the window is gone, there is no keyboard at all).
  virtual bool WaitForKeyEvent(KeyWait wait) = 0;
  // Ends a WaitForKeyEvent in progress. Called on any thread after a request was set; IsQuitting
  // says whether it was the end.
  virtual void WakeKeyWait() {}

 private:
  std::optional<machine::TimeOfDay> clock_;
  std::optional<machine::TimeOfDay> seeded_;
  KeyScriptFeeder keys_;
  std::unique_ptr<PacerClock> pacerClock_;
  TurnPacer pacer_;
  std::atomic<bool> quitting_{false};
};

}  // namespace veldrim::host
