#include "host/web/web_speaker.h"

#include "host/web/browser.h"

namespace veldrim::host {

namespace {

// A waiting request looks again after about this long. The page renders in steps of a few
// milliseconds, and a unit of a tone is 1.7 ms.
constexpr double kPauseMs = 2;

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

void WebSpeaker::PageClock::Pause(std::int64_t, const runtime::BreakCheck& check) {
  browser::WaitMs(kPauseMs);
  check();
}

}  // namespace veldrim::host
