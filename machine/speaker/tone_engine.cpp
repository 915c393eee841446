/*
 * Plays queued tones back to back on a grid of 2048-count units and tells the listener, if one is
 * set, when the speaker's state changes. Sound brings the engine up to the clock, pauses until
 * there is room, then passes the tone to Enqueue. AdvanceTo does the playing, and it stamps
 * changes with the tones' own times rather than the time of the call.
 */
#include "machine/speaker/tone_engine.h"

#include <algorithm>
#include <cassert>

namespace veldrim::machine {

namespace {

constexpr std::int64_t kUnitCounts = kUnitTimerCounts;

std::int64_t UnitFloor(std::int64_t counts) {
  return counts / kUnitCounts * kUnitCounts;
}

std::int64_t UnitCeil(std::int64_t counts) {
  return UnitFloor(counts + kUnitCounts - 1);
}

}  // namespace

void ToneEngine::Sound(const ToneRequest& tone, const runtime::BreakCheck& check,
                       ToneClock& clock) {
  if (tone.units <= 0) return;
  // One pause may not be enough. The tone that moves up when the current one ends can itself have
  // two or more units left, so the rule is tested afresh.
  for (;;) {
    AdvanceTo(clock.NowCounts());
    if (!MustWait()) break;
    clock.Pause(WaitEndCounts(), check);
  }
  Enqueue(tone);
}

void ToneEngine::AdvanceTo(std::int64_t nowCounts) {
  if (nowCounts <= nowCounts_) return;
  while (current_.active) {
    if (!current_.started) {
      if (current_.startCounts > nowCounts) break;
      current_.started = true;
      ++soundedTones_;
      SetSpeaker(current_.startCounts, {true, current_.divisor});
    }
    if (current_.endCounts > nowCounts) break;
    const std::int64_t end = current_.endCounts;
    // The next tone starts where the last one ended, even if nowCounts is well past that, so a
    // late call leaves no gap.
    if (waitingCount_ > 0) {
      const ToneRequest next = queue_[static_cast<std::size_t>(queueHead_)];
      queueHead_ = (queueHead_ + 1) % kQueueSlots;
      --waitingCount_;
      Begin(end, next.units, next.divisor);
      current_.started = true;
      ++soundedTones_;
      SetSpeaker(end, {true, next.divisor});
    } else {
      current_.active = false;
      SetSpeaker(end, {});
    }
  }
  nowCounts_ = nowCounts;
}

std::int32_t ToneEngine::unitsLeft() const {
  if (!current_.active) return 0;
  // The unit in progress counts whole. A tone from 0 to 6144 has 2 units left at count 2100, which
  // rounds down to 2048, and 1 from count 4096, the time WaitEndCounts gives.
  const std::int64_t from = std::max(current_.startCounts, UnitFloor(nowCounts_));
  return static_cast<std::int32_t>((current_.endCounts - from) / kUnitCounts);
}

bool ToneEngine::MustWait() const {
  return waitingCount_ >= 2 || unitsLeft() >= 2;
}

std::int64_t ToneEngine::WaitEndCounts() const {
  // Two waiting tones hold the queue until the current tone ends. A current tone with two or more
  // units left holds it until the tone's last unit begins.
  if (waitingCount_ >= 2) return current_.endCounts;
  if (unitsLeft() >= 2) return current_.endCounts - kUnitCounts;
  return nowCounts_;
}

void ToneEngine::Enqueue(const ToneRequest& tone) {
  if (tone.units <= 0) return;
  if (!current_.active) {
    // The tone waits silent for the timer's next unit boundary, so every tone lasts whole units.
    Begin(UnitCeil(nowCounts_), tone.units, tone.divisor);
    if (current_.startCounts == nowCounts_) {
      current_.started = true;
      ++soundedTones_;
      SetSpeaker(nowCounts_, {true, tone.divisor});
    }
    return;
  }
  assert(waitingCount_ < kQueueSlots);
  queue_[static_cast<std::size_t>((queueHead_ + waitingCount_) % kQueueSlots)] = tone;
  ++waitingCount_;
}

void ToneEngine::Clear() {
  waitingCount_ = 0;
  queueHead_ = 0;
  current_.active = false;
  SetSpeaker(nowCounts_, {});
}

void ToneEngine::Begin(std::int64_t atCounts, std::int32_t units, std::uint16_t divisor) {
  current_ = Current{true, false, atCounts, atCounts + std::int64_t{units} * kUnitCounts, divisor};
}

void ToneEngine::SetSpeaker(std::int64_t atCounts, SpeakerState state) {
  // Two tones in a row with the same divisor make no change, so the wave runs on unbroken across
  // them.
  if (state == speaker_) return;
  speaker_ = state;
  if (listener_) listener_->SpeakerChanged(atCounts, state);
}

}  // namespace veldrim::machine
