#include "host/turn_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldrim::host {
namespace {

// A clock that turns only when told to: each turn costs `turnCostNs`, sleeping moves it to the
// deadline.
class FakeClock final : public PacerClock {
 public:
  std::int64_t NowNs() override {
    ++reads;
    return nowNs;
  }
  void SleepUntilNs(std::int64_t deadlineNs) override {
    sleeps.push_back(deadlineNs);
    if (deadlineNs > nowNs) nowNs = deadlineNs;
  }

  std::int64_t nowNs = 1'000'000'000;
  int reads = 0;
  std::vector<std::int64_t> sleeps;
};

void RunTurns(TurnPacer& pacer, FakeClock& clock, int turns, std::int64_t turnCostNs) {
  for (int i = 0; i < turns; ++i) {
    clock.nowNs += turnCostNs;
    pacer.Turn();
  }
}

TEST(TurnPacer, KeepsTheRateWithoutDriftAndReadsTheClockOnceABatch) {
  FakeClock clock;
  TurnPacer pacer(Pace{2000, false}, clock);
  ASSERT_GT(pacer.batchTurns(), 1);
  RunTurns(pacer, clock, pacer.batchTurns(), 1000);  // the first batch starts the schedule
  const std::int64_t start = clock.nowNs;
  RunTurns(pacer, clock, 20'000, 1000);
  EXPECT_EQ(clock.nowNs - start, 10'000'000'000);  // exactly 10 s for 20000 turns
  EXPECT_EQ(clock.reads, 1 + 20'000 / pacer.batchTurns());
  EXPECT_EQ(clock.sleeps.size(), 20'000u / pacer.batchTurns());
}

TEST(TurnPacer, OddRatesStayExactOverTheSeconds) {
  FakeClock clock;
  TurnPacer pacer(Pace{7, false}, clock);
  EXPECT_EQ(pacer.batchTurns(), 1);
  RunTurns(pacer, clock, 1, 0);
  const std::int64_t start = clock.nowNs;
  RunTurns(pacer, clock, 7 * 30, 0);
  EXPECT_EQ(clock.nowNs - start, 30'000'000'000);
}

TEST(TurnPacer, CatchesUpAtMostTheAllowedLagAndDropsTheRest) {
  FakeClock clock;
  TurnPacer pacer(Pace{2000, false}, clock);
  RunTurns(pacer, clock, pacer.batchTurns() * 10, 0);
  clock.nowNs += 3'000'000'000;  // a stall of three seconds
  clock.sleeps.clear();
  // Turns that cost nothing run unslept only until the lag is made up.
  int unslept = 0;
  while (clock.sleeps.empty()) {
    RunTurns(pacer, clock, 1, 0);
    ++unslept;
  }
  const int lagTurns = static_cast<int>(TurnPacer::kMaxLagNs * 2000 / 1'000'000'000);
  EXPECT_LE(unslept, lagTurns + 2 * pacer.batchTurns());
  EXPECT_GE(unslept, lagTurns - 2 * pacer.batchTurns());
  // Then the rate again.
  const std::int64_t resume = clock.nowNs;
  RunTurns(pacer, clock, 2000, 0);
  EXPECT_NEAR(static_cast<double>(clock.nowNs - resume), 1e9, 2e6);
}

TEST(TurnPacer, SlowTurnsAreNotSleptOn) {
  FakeClock clock;
  TurnPacer pacer(Pace{2000, false}, clock);
  RunTurns(pacer, clock, 4000, 1'000'000);  // each turn slower than the rate allows
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(TurnPacer, RestartForgivesTheTimeSpentWaiting) {
  FakeClock clock;
  TurnPacer pacer(Pace{2000, false}, clock);
  RunTurns(pacer, clock, 100, 0);
  clock.nowNs += 10'000'000;  // a wait well within the lag allowed
  pacer.Restart();
  clock.sleeps.clear();
  RunTurns(pacer, clock, pacer.batchTurns() * 2, 0);
  EXPECT_EQ(clock.sleeps.size(), 1u);  // paced from the first batch after the restart
}

TEST(TurnPacer, MaxNeitherReadsTheClockNorSleeps) {
  FakeClock clock;
  TurnPacer pacer(Pace::Max(), clock);
  RunTurns(pacer, clock, 100'000, 0);
  EXPECT_EQ(clock.reads, 0);
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(MonotonicClock, SleepsToTheDeadline) {
  MonotonicClock clock;
  const std::int64_t deadline = clock.NowNs() + 20'000'000;
  clock.SleepUntilNs(deadline);
  EXPECT_GE(clock.NowNs(), deadline);
}

}  // namespace
}  // namespace veldrim::host
