#pragma once
// The machine on a real host, with what every backend's run needs, written once.

#include <atomic>
#include <memory>
#include <optional>

#include "host/keyboard/key_script.h"
#include "host/keyboard/key_script_feeder.h"
#include "host/sound_copy.h"
#include "host/turn_pacer.h"
#include "host/virtual_speaker.h"
#include "machine/machine.h"
#include "machine/sound_sink.h"

namespace veldrim::host {

// The settings that make a run reproducible, whatever backend shows it.
struct RunSettings {
  std::optional<machine::TimeOfDay> startTime;  // nothing for the local time of day
  KeyScript keys;
  Pace pace = Pace::Max();
  bool mute = false;  // the sound that sinks take is silence of the same length
};

// The machine that every backend builds on. It seeds the scene from the given start time or the
// local time. Its scripted keys reach the keyboard handler at their turns, and its turns keep the
// pace on the backend's clock. It takes requests from signals and window events. A backend adds its
// screen, its keys, its sound and one way of waiting for a key event.
class HostMachine : public machine::Machine {
 public:
  // The speaker the program plays on: the backend's, or, once a sink listens, the copy around it.
  machine::Speaker& speaker() final { return *playing_; }
  // Hands the run's sound to `sink` as well, before the first turn: the sound on the turns'
  // emulated time, rendered as the headless machine renders it, so that a recording or an audio
  // file is the same whatever the sound device does, has or lacks.
  void AddSoundSink(machine::SoundSink* sink);
  machine::TimeOfDay ReadTimeOfDay() final;
  // Waits for a keystroke: from the buffer first, then from the script, then from the backend's key
  // events. The turn observers hear of the wait's start and end, as of WaitForRequest's.
  std::optional<machine::Keystroke> WaitKeystroke() final;
  // Waits for a request, taking the script's keys first, then the backend's key events. When the
  // backend can give no more key events, the run ends.
  void WaitForRequest() final;

  // Requests a break, as Ctrl+Break does. Any thread may call it.
  void RequestBreak();
  // Ends the run at once through the end sequence, as closing the window does. Every wait ends, and
  // no later one begins. Any thread may call it.
  void RequestQuit();
  bool IsQuitting() const { return quitting_.load(std::memory_order_acquire); }

  // The time of day the scene was seeded with; nothing until the program has read it.
  const std::optional<machine::TimeOfDay>& seededClock() const { return seeded_; }

 protected:
  // A backend that gives no clock of its own has its turns paced on CLOCK_MONOTONIC.
  HostMachine(std::unique_ptr<machine::Console> console, RunSettings settings,
              std::unique_ptr<PacerClock> clock = nullptr);

  enum class KeyWait {
    Keystroke,  // the program waits for a keystroke
    Request,    // the program is paused, waiting for a request
  };
  // Waits until a key event may have come, or until WakeKeyWait is called. Gives false when no key
  // event can come any more (the window is gone, or there is no keyboard at all).
  virtual bool WaitForKeyEvent(KeyWait wait) = 0;
  // Ends a WaitForKeyEvent in progress. It is called on any thread after a request was set, and
  // IsQuitting tells whether the request was to end the run.
  virtual void WakeKeyWait() {}
  // The run's scripted keys and how many of them have reached the keyboard handler.
  const KeyScriptFeeder& scriptKeys() const { return keys_; }
  // The backend's speaker, which it owns and names in its constructor. The sinks of a speaker heard
  // in real time take a copy of its tones on the turns' time.
  void SetSpeaker(machine::Speaker& heard) { playing_ = &heard; }
  // A speaker already on the turns' time (the headless machine's) gives the sinks its own sound;
  // the machine moves it on once a turn.
  void SetSpeakerOnTurnsTime(VirtualSpeaker& speaker);

 private:
  std::optional<machine::Keystroke> AwaitKeystroke();
  void AwaitRequest();

  std::optional<machine::TimeOfDay> startTime_;
  std::optional<machine::TimeOfDay> seeded_;
  KeyScriptFeeder keys_;
  std::unique_ptr<PacerClock> pacerClock_;
  TurnPacer pacer_;
  std::atomic<bool> quitting_{false};
  int turnsPerSecond_;  // of emulated time, for a copy of the sound
  bool mute_;
  machine::Speaker* playing_ = nullptr;
  VirtualSpeaker* onTurnsTime_ = nullptr;
  std::unique_ptr<SoundCopy> copy_;
};

}  // namespace veldrim::host
