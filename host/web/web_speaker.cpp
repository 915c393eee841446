#include "host/web/web_speaker.h"

#include <algorithm>

#include "host/web/browser.h"
#include "machine/tone.h"

namespace veldrim::host {

namespace {

// A waiting request looks again once the page's clock has reached the moment the wait can end,
// after at least this long and at most that.
constexpr double kShortestPauseMs = 0.25;
constexpr double kLongestPauseMs = 20;

}  // namespace

WebSpeaker::WebSpeaker() : engine_(&synth_) {}

void WebSpeaker::Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) {
  if (silenced_) return;
  engine_.Sound(tone, check, clock_);
}

void WebSpeaker::Silence() {
  silenced_ = true;
  engine_.Clear();
}

std::span<const float> WebSpeaker::Render(int frames) {
  if (frames <= 0) return {};
  const auto count = static_cast<std::size_t>(frames);
  if (samples_.size() < count) samples_.resize(count);
  engine_.AdvanceTo(synth_.KnownCountsFor(count));
  synth_.Render(std::span(samples_.data(), count));
  return std::span<const float>(samples_.data(), count);
}

void WebSpeaker::PageClock::Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) {
  const double ms =
      static_cast<double>(untilCounts - speaker_.engine_.nowCounts()) * 1000 / machine::kTimerHz;
  browser::WaitMs(std::clamp(ms, kShortestPauseMs, kLongestPauseMs));
  check();
}

}  // namespace veldrim::host
