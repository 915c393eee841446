#pragma once
// Paces the program's turns to an emulated machine speed. Called once per turn, it reads the clock
// only once in a batch of turns and sleeps to an absolute deadline, so the schedule does not drift
// and a turn costs a counter decrement. A run that falls behind catches up by a bounded number of
// turns and drops the rest, so the animation never races to make up for a stall.

#include <cstdint>
#include <optional>

#include "machine/speed.h"
#include "machine/turn_hook.h"

namespace veldrim::host {

// How fast the turns run: a rate in turns a second, or as fast as the machine can.
struct Pace {
  int turnsPerSecond = machine::kDefaultTurnsPerSecond;
  bool unpaced = false;

  static Pace Max() { return Pace{0, true}; }
};

// The time source the pacer reads and sleeps on; tests give it a fake.
class PacerClock {
 public:
  virtual ~PacerClock() = default;
  virtual std::int64_t NowNs() = 0;
  // Sleeps until the clock reads at least deadlineNs.
  virtual void SleepUntilNs(std::int64_t deadlineNs) = 0;
};

// CLOCK_MONOTONIC, slept on with absolute-deadline clock_nanosleep.
class MonotonicClock final : public PacerClock {
 public:
  std::int64_t NowNs() override;
  void SleepUntilNs(std::int64_t deadlineNs) override;
};

class TurnPacer final : public machine::TurnHook {
 public:
  // Each batch spans about this long: short enough that a key is seen well within a display frame,
  // long enough that the wake-ups cost next to nothing.
  static constexpr std::int64_t kBatchNs = 2'000'000;
  // The most a late run may be behind its schedule: about three display frames. Anything beyond is
  // dropped.
  static constexpr std::int64_t kMaxLagNs = 50'000'000;

  TurnPacer(Pace pace, PacerClock& clock);

  // Call once per turn.
  void Turn() {
    if (pace_.unpaced) return;
    if (--turnsLeftInBatch_ > 0) return;
    EndBatch();
  }
  void BeforeKeyPoll(machine::KeyboardState&) override { Turn(); }
  // Starts the schedule afresh at the next turn, e.g. after the program waited for the user.
  void Restart() { started_ = false; }

  int batchTurns() const { return batchTurns_; }

 private:
  void EndBatch();

  Pace pace_;
  PacerClock* clock_;
  int batchTurns_ = 1;
  int turnsLeftInBatch_ = 1;
  bool started_ = false;
  // The schedule: turn number baseTurn_ + n is due at baseNs_ + n * 1e9 / turnsPerSecond. The base
  // moves a whole second at a time, so the arithmetic stays exact and small.
  std::int64_t baseNs_ = 0;
  std::int64_t turnsSinceBase_ = 0;
};

}  // namespace veldrim::host
