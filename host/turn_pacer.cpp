/*
 * Counts turns down in batches and acts only at a batch's end: a paced run sleeps until the batch
 * is due, an unpaced one yields once its slice is used up. Both modes share baseNs_ and started_,
 * so after Restart the next batch end sets a new base.
 */
#include "host/turn_pacer.h"

#include <algorithm>
#include <chrono>

#include "host/os/clock.h"

namespace veldrim::host {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

std::int64_t MonotonicClock::NowNs() {
  return os::MonotonicNow().count();
}

void MonotonicClock::SleepUntilNs(std::int64_t deadlineNs) {
  os::SleepUntil(std::chrono::nanoseconds(deadlineNs));
}

TurnPacer::TurnPacer(Pace pace, PacerClock& clock) : pace_(pace), clock_(&clock) {
  // A rate of zero would otherwise be divided by in EndBatch.
  if (pace_.turnsPerSecond <= 0) pace_.unpaced = true;
  if (pace_.unpaced) {
    idle_ = clock_->UnpacedSliceNs() <= 0;
    batchTurns_ = kUnpacedBatchTurns;
  } else {
    // At 1000 turns a second this gives 2 turns; at 300 it rounds down to 0 and is raised to 1.
    const std::int64_t perBatch = std::int64_t{pace_.turnsPerSecond} * kBatchNs / kNsPerSecond;
    batchTurns_ = static_cast<int>(std::clamp<std::int64_t>(perBatch, 1, pace_.turnsPerSecond));
  }
  turnsLeftInBatch_ = batchTurns_;
}

void TurnPacer::EndBatch() {
  turnsLeftInBatch_ = batchTurns_;
  if (pace_.unpaced) {
    EndSlice();
    return;
  }
  const std::int64_t now = clock_->NowNs();
  if (!started_) {
    // The batch just run counts as on time.
    started_ = true;
    baseNs_ = now;
    turnsSinceBase_ = 0;
    return;
  }
  turnsSinceBase_ += batchTurns_;
  const std::int64_t rate = pace_.turnsPerSecond;
  while (turnsSinceBase_ >= rate) {
    turnsSinceBase_ -= rate;
    baseNs_ += kNsPerSecond;
  }
  const std::int64_t dueNs = baseNs_ + turnsSinceBase_ * kNsPerSecond / rate;
  if (now < dueNs) {
    clock_->SleepUntilNs(dueNs);
  } else if (now - dueNs > kMaxLagNs) {
    // The run is too far behind, so it keeps only the allowed lag to catch up on.
    baseNs_ = now - kMaxLagNs;
    turnsSinceBase_ = 0;
  }
}

void TurnPacer::EndSlice() {
  const std::int64_t now = clock_->NowNs();
  if (!started_) {
    started_ = true;
    baseNs_ = now;
  } else if (now - baseNs_ >= clock_->UnpacedSliceNs()) {
    clock_->Yield();
    // Read again, so that time spent in Yield does not count against the next slice.
    baseNs_ = clock_->NowNs();
  }
}

}  // namespace veldrim::host
