/*
 * Checks when ToneEngine lets a request return and when it switches the speaker, in timer counts.
 * Sound takes the time from a ToneClock and pauses on it while the queue is full; FakeClock stands
 * in for real time and moves only during those pauses. AdvanceTo plays the queue forward, and each
 * switch of the speaker goes to the Recorder with its time. The later tests skip Sound and drive
 * Enqueue, AdvanceTo and Clear directly.
 */
#include "machine/speaker/tone_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/doubles.h"

namespace veldrim::machine {
namespace {

constexpr std::int64_t kUnit = kUnitTimerCounts;

struct Change {
  std::int64_t atCounts = 0;
  SpeakerState state;
  friend bool operator==(const Change&, const Change&) = default;
};

class Recorder final : public SpeakerListener {
 public:
  void SpeakerChanged(std::int64_t atCounts, SpeakerState state) override {
    if (!changes.empty()) {
      // Equal times are allowed, as one click can end and the next begin at the same count.
      EXPECT_LE(changes.back().atCounts, atCounts) << "out of time order";
    }
    changes.push_back({atCounts, state});
  }
  std::vector<Change> changes;
};

// Time stands still unless a request waits; then it moves by `step` counts a pause (0: straight
// to the moment the wait can end).
class FakeClock final : public ToneClock {
 public:
  explicit FakeClock(std::int64_t step) : step_(step) {}
  std::int64_t NowCounts() override { return now; }
  void Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) override {
    // Time would not move on such a pause, and the waiting request might never return.
    EXPECT_GT(untilCounts, now) << "a pause that cannot end the wait";
    // Never passes the time asked for: from 4000 with a step of 300, a pause until 4096 ends at
    // 4096, not 4300.
    now = step_ == 0 ? untilCounts : std::min(now + step_, untilCounts);
    check();
  }
  std::int64_t now = 0;

 private:
  std::int64_t step_;
};

struct Request {
  // The earliest time of the request; it is made later if the one before has not yet returned.
  std::int64_t atCounts = 0;
  std::int32_t units = 1;
  std::uint16_t divisor = 298;
  std::int64_t returnsAt = 0;  // when Sound comes back
};

constexpr SpeakerState kOff{};
constexpr SpeakerState On(std::uint16_t divisor) {
  return {true, divisor};
}

// In these cases a request is held while the current tone has more than one unit left or two tones
// already wait behind it. In the burst, the second and third clicks fill the queue, so the fourth
// returns at 2 * kUnit, when the second starts.
TEST(ToneEngine, RequestsWaitExactlyWhileTheQueueIsFull) {
  struct Case {
    const char* name;
    std::vector<Request> requests;
    // Tones queued back to back at one pitch show no change between them: the burst's five clicks
    // give one On at 2048 and one Off at 6 * kUnit.
    std::vector<Change> timeline;
  } const cases[] = {
      {"a click at rest starts at the next unit",
       {{100, 1, 298, 100}},
       {{2048, On(298)}, {4096, kOff}}},
      {"a click on a unit boundary starts at once",
       {{2048, 1, 298, 2048}},
       {{2048, On(298)}, {4096, kOff}}},
      {"a burst: the fourth waits for the second to start, the fifth for the third",
       {{100, 1, 298, 100},
        {100, 1, 298, 100},
        {100, 1, 298, 100},
        {100, 1, 298, 2 * kUnit},
        {100, 1, 298, 3 * kUnit}},
       {{2048, On(298)}, {6 * kUnit, kOff}}},
      {"a long tone holds the next request until its last unit",
       {{0, 5, 1000, 0}, {0, 1, 298, 4 * kUnit}},
       {{0, On(1000)}, {5 * kUnit, On(298)}, {6 * kUnit, kOff}}},
      {"a tone of three units lets one in after two, and the next at once",
       {{0, 3, 298, 0}, {0, 3, 298, 2 * kUnit}, {0, 1, 298, 2 * kUnit}},
       {{0, On(298)}, {7 * kUnit, kOff}}},
      {"clicks as fast as they play never wait",
       {{0, 1, 298, 0},
        {kUnit, 1, 298, kUnit},
        {2 * kUnit, 1, 298, 2 * kUnit},
        {3 * kUnit + 5, 1, 298, 3 * kUnit + 5}},
       // The timer ends each click just before the next request begins one.
       {{0, On(298)},
        {kUnit, kOff},
        {kUnit, On(298)},
        {2 * kUnit, kOff},
        {2 * kUnit, On(298)},
        {3 * kUnit, kOff},
        {4 * kUnit, On(298)},
        {5 * kUnit, kOff}}},
      {"clicks a little faster than they play fill the queue, then wait",
       {{0, 1, 298, 0},
        {1500, 1, 298, 1500},
        {3000, 1, 298, 3000},
        {4500, 1, 298, 4500},
        {6000, 1, 298, 6000},
        {7500, 1, 298, 7500},
        {9000, 1, 298, 9000},
        {10500, 1, 298, 10500},
        {12000, 1, 298, 6 * kUnit},
        {13500, 1, 298, 7 * kUnit}},
       {{0, On(298)}, {10 * kUnit, kOff}}},
      {"a tone of no units sounds nothing and never waits",
       {{0, 4, 298, 0}, {0, 0, 298, 0}, {0, 0, 298, 0}, {0, 0, 298, 0}},
       {{0, On(298)}, {4 * kUnit, kOff}}},
  };
  // Zero ends a wait in one jump, while 300 wakes it several times within a unit. The results must
  // not differ.
  for (const std::int64_t step : {std::int64_t{0}, std::int64_t{300}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(step);
      Recorder recorder;
      ToneEngine engine(&recorder);
      FakeClock clock(step);
      int tones = 0;
      for (const Request& r : c.requests) {
        // A caller held by one request makes the next on its return, so time never runs back. The
        // burst's fifth click, due at 100, is made at 2 * kUnit and returns at 3 * kUnit.
        clock.now = std::max(clock.now, r.atCounts);
        const std::int64_t askedAt = clock.now;
        testing::CountingCheck counter;
        engine.Sound({r.units, r.divisor}, counter.check, clock);
        EXPECT_EQ(clock.now, r.returnsAt);
        // The check runs while (and only while) the request waits.
        if (r.returnsAt > askedAt) {
          EXPECT_GE(counter.calls, 1);
        } else {
          EXPECT_EQ(counter.calls, 0);
        }
        // A request of no units is not counted as a sounded tone.
        if (r.units > 0) ++tones;
      }
      // Far past the last tone, so that the queue plays out and the final switch off is recorded.
      engine.AdvanceTo(1 << 30);
      EXPECT_EQ(recorder.changes, c.timeline);
      EXPECT_EQ(engine.soundedTones(), tones);
      EXPECT_EQ(engine.speaker(), kOff);
    }
  }
}

TEST(ToneEngine, CountsUnitsLeftAsTheTimerPlays) {
  ToneEngine engine;
  engine.AdvanceTo(10);
  engine.Enqueue({3, 298});
  EXPECT_EQ(engine.unitsLeft(), 3);  // not begun: whole
  engine.AdvanceTo(kUnit);
  EXPECT_EQ(engine.unitsLeft(), 3);
  // One count short of a full unit since the tone began at kUnit, so nothing has been used up yet.
  engine.AdvanceTo(2 * kUnit - 1);
  EXPECT_EQ(engine.unitsLeft(), 3);
  EXPECT_TRUE(engine.MustWait());
  // The tone runs from kUnit to 4 * kUnit, and the wait ends where its last unit begins.
  EXPECT_EQ(engine.WaitEndCounts(), 3 * kUnit);
  engine.AdvanceTo(3 * kUnit);
  EXPECT_EQ(engine.unitsLeft(), 1);
  EXPECT_FALSE(engine.MustWait());
  engine.AdvanceTo(4 * kUnit);
  EXPECT_EQ(engine.unitsLeft(), 0);
  EXPECT_EQ(engine.speaker(), kOff);
}

TEST(ToneEngine, ClearStopsTheSoundingToneAndDropsTheQueue) {
  Recorder recorder;
  ToneEngine engine(&recorder);
  // The engine starts at count 0, a unit boundary, so this tone sounds at once and the other two
  // wait.
  engine.Enqueue({10, 298});
  engine.Enqueue({1, 500});
  engine.Enqueue({1, 600});
  engine.AdvanceTo(3000);
  // The speaker goes off at 3000, in the middle of a unit, without waiting for the boundary at
  // 4096.
  engine.Clear();
  // The extra 5 leaves the engine just past a unit boundary, so the tone queued below cannot start
  // at once.
  engine.AdvanceTo((1 << 30) + 5);
  EXPECT_EQ(recorder.changes, (std::vector<Change>{{0, On(298)}, {3000, kOff}}));
  EXPECT_EQ(engine.waitingTones(), 0);
  EXPECT_FALSE(engine.MustWait());
  // The two dropped tones never began and are not counted.
  EXPECT_EQ(engine.soundedTones(), 1);

  // A tone queued between unit boundaries and cleared before the next one never sounds.
  engine.Enqueue({1, 298});
  engine.Clear();
  // Well past the next boundary, where the cleared tone would have begun.
  engine.AdvanceTo(1 << 30 | 1 << 29);
  EXPECT_EQ(recorder.changes, (std::vector<Change>{{0, On(298)}, {3000, kOff}}));
  EXPECT_EQ(engine.soundedTones(), 1);
}

}  // namespace
}  // namespace veldrim::machine
