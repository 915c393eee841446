#pragma once
// Paces the program's turns to an emulated machine speed, on a clock that the backend supplies.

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
  // The turns a second of emulated time, which the sound and a recording keep to: the pace's rate,
  // or the nominal speed when unpaced.
  int EmulatedTurnsPerSecond() const {
    return unpaced ? machine::kDefaultTurnsPerSecond : turnsPerSecond;
  }
};

// The time source the pacer reads and waits on: the operating system's clock, the page's
// animation frames, or a test's fake.
class PacerClock {
 public:
  virtual ~PacerClock() = default;
  virtual std::int64_t NowNs() = 0;
  // Waits until the clock reads at least deadlineNs.
  virtual void SleepUntilNs(std::int64_t deadlineNs) = 0;
  // How long an unpaced run may go on before it lets the backend have its turn, or 0 for never. A
  // page must get its thread back now and then to present and to take keys. A program on a thread
  // of its own need not.
  virtual std::int64_t UnpacedSliceNs() const { return 0; }
  // Lets the backend have its turn, as briefly as it can. An unpaced run calls it once a slice.
  virtual void Yield() {}
};

// The operating system's monotonic clock, slept on to absolute deadlines.
class MonotonicClock final : public PacerClock {
 public:
  std::int64_t NowNs() override;
  void SleepUntilNs(std::int64_t deadlineNs) override;
};

// Keeps the turns to the pace. It is called once per turn, but it reads the clock only once in a
// batch of turns and sleeps to an absolute deadline. So the schedule does not drift, and a turn
// costs only a counter decrement. A run that falls behind catches up by a bounded number of turns
// and drops the rest, so the animation never races to make up for a stall.
class TurnPacer final : public machine::TurnHook {
 public:
  // Each batch spans about this long. That is short enough for a key to be seen well within a
  // display frame, and long enough for the wake-ups to cost next to nothing.
  static constexpr std::int64_t kBatchNs = 2'000'000;
  // The most a late run may be behind its schedule: about three display frames. Anything beyond is
  // dropped.
  static constexpr std::int64_t kMaxLagNs = 50'000'000;
  // An unpaced run reads the clock once in this many turns to see whether a slice is over. A turn
  // takes well under a microsecond.
  static constexpr int kUnpacedBatchTurns = 256;

  TurnPacer(Pace pace, PacerClock& clock);

  // Call once per turn.
  void Turn() {
    if (idle_) return;
    if (--turnsLeftInBatch_ > 0) return;
    EndBatch();
  }
  void BeforeKeyPoll(std::int64_t, machine::KeyboardState&) override { Turn(); }
  // Starts the schedule afresh at the next turn, e.g. after the program waited for the user.
  void Restart() { started_ = false; }

  int batchTurns() const { return batchTurns_; }

 private:
  void EndBatch();
  void EndSlice();

  Pace pace_;
  PacerClock* clock_;
  bool idle_ = false;  // unpaced on a clock that needs no slices, so there is nothing to do
  int batchTurns_ = 1;
  int turnsLeftInBatch_ = 1;
  bool started_ = false;
  // The schedule: the batch that ends turnsSinceBase_ turns after the base is due turnsSinceBase_ *
  // 1e9 / turnsPerSecond nanoseconds after baseNs_. The base moves a whole second at a time, so the
  // arithmetic stays exact and small. In an unpaced run, baseNs_ is the start of the slice.
  std::int64_t baseNs_ = 0;
  std::int64_t turnsSinceBase_ = 0;
};

}  // namespace veldrim::host
