#pragma once
// The speaker's tone queue, played as the timer plays it.
// Tones sound one after the other, in whole units of 2048 timer counts, on a fixed grid of unit
// boundaries counted from the engine's start. When the queue runs empty the speaker goes off.
// The engine keeps no time of its own. Each machine moves it along its own clock, which may be
// virtual turns, the audio device's sample clock, or real time.

#include <array>
#include <cstdint>

#include "machine/tone.h"
#include "runtime/break_check.h"

namespace veldrim::machine {

// What the speaker does: off, or a square wave at kTimerHz / divisor.
struct SpeakerState {
  bool on = false;
  std::uint16_t divisor = 0;
  friend bool operator==(const SpeakerState&, const SpeakerState&) = default;
};

// Receives the speaker's changes, in time order, each at its timer time.
class SpeakerListener {
 public:
  virtual ~SpeakerListener() = default;
  virtual void SpeakerChanged(std::int64_t atCounts, SpeakerState state) = 0;
};

// The timer, as a machine gives it to ToneEngine::Sound.
class ToneClock {
 public:
  virtual ~ToneClock() = default;
  // The timer's time now, in counts of 1/kTimerHz s since the engine started; never goes back.
  virtual std::int64_t NowCounts() = 0;
  // Lets time pass while a request waits for room in the queue, and runs the check. Time moves by
  // a short step or straight to untilCounts, the earliest moment the wait can end, but no further.
  virtual void Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) = 0;
};

class ToneEngine {
 public:
  explicit ToneEngine(SpeakerListener* listener = nullptr) : listener_(listener) {}
  void SetListener(SpeakerListener* listener) { listener_ = listener; }

  // Waits while the queue is full (see MustWait), then queues the tone and returns. A tone of no
  // units sounds nothing and is dropped at once.
  void Sound(const ToneRequest& tone, const runtime::BreakCheck& check, ToneClock& clock);

  // Plays the queue up to timer time nowCounts (earlier times are ignored).
  void AdvanceTo(std::int64_t nowCounts);
  // Whether a request must wait. It must wait while two or more tones wait in the queue, or while
  // the tone now sounding has two or more units left.
  bool MustWait() const;
  // The next moment, as the queue plays on, at which MustWait can turn false.
  std::int64_t WaitEndCounts() const;
  // Queues a tone now without the wait; the caller has seen MustWait() false.
  void Enqueue(const ToneRequest& tone);
  // Stops the tone sounding and drops the queue.
  void Clear();

  std::int64_t nowCounts() const { return nowCounts_; }
  SpeakerState speaker() const { return speaker_; }
  int waitingTones() const { return waitingCount_; }
  // Units the current tone has left (a tone not yet begun counts whole); 0 when none.
  std::int32_t unitsLeft() const;
  // Tones that have begun to sound.
  std::int64_t soundedTones() const { return soundedTones_; }

 private:
  struct Current {
    bool active = false;
    bool started = false;
    std::int64_t startCounts = 0;
    std::int64_t endCounts = 0;
    std::uint16_t divisor = 0;
  };
  // The wait rule keeps at most two tones waiting behind the current one. The room beyond that
  // lets an assertion catch a caller that skips the rule, before it overwrites a tone.
  static constexpr int kQueueSlots = 4;

  void Begin(std::int64_t atCounts, std::int32_t units, std::uint16_t divisor);
  void SetSpeaker(std::int64_t atCounts, SpeakerState state);

  SpeakerListener* listener_ = nullptr;
  std::int64_t nowCounts_ = 0;
  Current current_;
  std::array<ToneRequest, kQueueSlots> queue_{};
  int queueHead_ = 0;
  int waitingCount_ = 0;
  SpeakerState speaker_;
  std::int64_t soundedTones_ = 0;
};

}  // namespace veldrim::machine
