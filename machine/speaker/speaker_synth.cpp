#include "machine/speaker/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace veldrim::machine {

namespace {

// Sample n lies at timer count n * kCountsPerSampleNum / kCountsPerSampleDen, exactly.
constexpr std::int64_t kCountsPerSampleNum = kTimerHz / 20;       // 59659
constexpr std::int64_t kCountsPerSampleDen = kSampleRateHz / 20;  // 2400
static_assert(kCountsPerSampleNum * 20 == kTimerHz && kCountsPerSampleDen * 20 == kSampleRateHz);

// The step's kernel is a Kaiser-windowed sinc. It passes the audible band, and its stop band
// begins below the first frequency that would fold back under 20 kHz.
constexpr double kCutoffHz = 20000.0;
constexpr double kKaiserBeta = 8.6;

// The modified Bessel function I0, which the Kaiser window is made of.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 64 && term > 1e-17 * sum; ++k) {
    const double half = x / (2.0 * k);
    term *= half * half;
    sum += term;
  }
  return sum;
}

// Where timer count `counts` falls among the output samples: the sample at or before it, and how
// far past that sample it lies.
struct SamplePlace {
  std::int64_t index = 0;  // floor of the sample position
  double fraction = 0;     // in [0, 1)
};

// The output runs kHalfTaps samples behind the timer, so that even a step at timer time 0 has
// room for the samples before it.
SamplePlace PlaceOf(std::int64_t counts) {
  const std::int64_t scaled = counts * kCountsPerSampleDen;
  return {scaled / kCountsPerSampleNum + SpeakerSynth::kHalfTaps,
          static_cast<double>(scaled % kCountsPerSampleNum) / kCountsPerSampleNum};
}

// The timer time of sample `frame`, rounded down. As the output trails the timer by kHalfTaps,
// this is the timer time at output sample frame + kHalfTaps.
std::int64_t CountsBefore(std::int64_t frame) {
  const std::int64_t scaled = frame * kCountsPerSampleNum;
  return scaled >= 0 ? scaled / kCountsPerSampleDen : -1;
}

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

}  // namespace

SpeakerSynth::SpeakerSynth(Settings settings) : settings_(settings) {
  // The kernel's running integral, on a grid of kPhases points per sample.
  const int points = kTaps * kPhases + 1;
  std::vector<double> kernel(static_cast<std::size_t>(points));
  const double band = 2.0 * kCutoffHz / kSampleRateHz;
  for (int i = 0; i < points; ++i) {
    const double x = -kHalfTaps + static_cast<double>(i) / kPhases;
    const double u = x / kHalfTaps;
    const double window =
        BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - u * u))) / BesselI0(kKaiserBeta);
    const double arg = std::numbers::pi * band * x;
    kernel[static_cast<std::size_t>(i)] = (x == 0 ? 1.0 : std::sin(arg) / arg) * window;
  }
  std::vector<double> integral(static_cast<std::size_t>(points), 0.0);
  for (std::size_t i = 1; i < integral.size(); ++i) {
    integral[i] = integral[i - 1] + 0.5 * (kernel[i - 1] + kernel[i]);
  }
  const double total = integral.back();
  residueTable_.resize(static_cast<std::size_t>((kPhases + 1) * kTaps));
  for (int p = 0; p <= kPhases; ++p) {
    for (int k = 0; k < kTaps; ++k) {
      const int j = k - kHalfTaps + 1;  // x = j - p / kPhases lies on the grid
      const double step = integral[static_cast<std::size_t>((j + kHalfTaps) * kPhases - p)] / total;
      residueTable_[static_cast<std::size_t>(p * kTaps + k)] =
          static_cast<float>(step - (j >= 1 ? 1.0 : 0.0));
    }
  }

  dcPole_ = std::exp(-2.0 * std::numbers::pi * settings_.dcCutoffHz / kSampleRateHz);
  changes_.reserve(64);
  steps_.assign(kRingFrames, 0.0f);
  residue_.assign(kRingFrames, 0.0f);
}

void SpeakerSynth::SpeakerChanged(std::int64_t atCounts, SpeakerState state) {
  if (changesHead_ == changes_.size()) {
    changes_.clear();
    changesHead_ = 0;
  }
  changes_.push_back({atCounts, state});
}

// A step reaches kHalfTaps samples to either side of its place, and timer time t has its place at
// t * 48000 / kTimerHz + kHalfTaps. So the output samples below m need the speaker known up to the
// timer time of sample m - 1.
std::int64_t SpeakerSynth::KnownCountsFor(std::size_t frames) const {
  const std::int64_t last = renderedFrames_ + static_cast<std::int64_t>(frames) - 1;
  return last <= 0 ? 0
                   : (last * kCountsPerSampleNum + kCountsPerSampleDen - 1) / kCountsPerSampleDen;
}

std::size_t SpeakerSynth::FramesKnownBy(std::int64_t knownCounts) const {
  const std::int64_t end = knownCounts * kCountsPerSampleDen / kCountsPerSampleNum + 1;
  return end > renderedFrames_ ? static_cast<std::size_t>(end - renderedFrames_) : 0;
}

void SpeakerSynth::Render(std::span<float> out) {
  while (!out.empty()) {
    const int frames = static_cast<int>(std::min<std::size_t>(out.size(), kChunkFrames));
    RenderChunk(out.data(), frames);
    out = out.subspan(static_cast<std::size_t>(frames));
  }
}

void SpeakerSynth::Render(std::span<std::int16_t> out) {
  float chunk[kChunkFrames];
  while (!out.empty()) {
    const int frames = static_cast<int>(std::min<std::size_t>(out.size(), kChunkFrames));
    RenderChunk(chunk, frames);
    for (int i = 0; i < frames; ++i) {
      const float scaled = std::clamp(chunk[i] * 32767.0f, -32768.0f, 32767.0f);
      out[static_cast<std::size_t>(i)] =
          static_cast<std::int16_t>(scaled + (scaled >= 0 ? 0.5f : -0.5f));
    }
    out = out.subspan(static_cast<std::size_t>(frames));
  }
}

void SpeakerSynth::RenderChunk(float* out, int frames) {
  GenerateUpTo(CountsBefore(renderedFrames_ + frames - 1));
  for (int i = 0; i < frames; ++i) {
    const auto at = static_cast<std::size_t>((renderedFrames_ + i) & (kRingFrames - 1));
    runningLevel_ += steps_[at];
    const float x = runningLevel_ * settings_.amplitude + residue_[at];
    steps_[at] = 0;
    residue_[at] = 0;
    // The DC block, of one pole and one zero. It lets the wave through and lets any offset that
    // the wave leaves decay.
    float y = x - dcIn_ + static_cast<float>(dcPole_) * dcOut_;
    if (std::fabs(y) < 1e-20f) y = 0;  // no denormals while the tail dies away
    dcIn_ = x;
    dcOut_ = y;
    out[i] = y;
  }
  renderedFrames_ += frames;
}

void SpeakerSynth::GenerateUpTo(std::int64_t horizonCounts) {
  for (;;) {
    const bool haveChange =
        changesHead_ < changes_.size() && changes_[changesHead_].atCounts <= horizonCounts;
    const std::int64_t changeAt = haveChange ? changes_[changesHead_].atCounts : kNever;
    const std::int64_t edgeAt = on_ ? nextEdgeCounts_ : kNever;
    if (!haveChange && edgeAt > horizonCounts) break;
    if (haveChange && changeAt <= edgeAt) {
      ApplyChange(changes_[changesHead_++]);
      continue;
    }
    // An edge of the square wave. A new divisor takes effect from the next edge on.
    AddStep(edgeAt, high_ ? -2.0f : 2.0f);
    level_ = -level_;
    high_ = !high_;
    divisor_ = nextDivisor_;
    nextEdgeCounts_ = edgeAt + (high_ ? (divisor_ + 1) / 2 : divisor_ / 2);
  }
}

void SpeakerSynth::ApplyChange(const Change& change) {
  if (change.state.on && !on_) {
    on_ = true;
    high_ = true;
    divisor_ = nextDivisor_ = change.state.divisor;
    AddStep(change.atCounts, 1.0f - level_);
    level_ = 1.0f;
    nextEdgeCounts_ = change.atCounts + (divisor_ + 1) / 2;
  } else if (change.state.on) {
    nextDivisor_ = change.state.divisor;
  } else if (on_) {
    on_ = false;
    AddStep(change.atCounts, -level_);
    level_ = 0;
  }
}

void SpeakerSynth::AddStep(std::int64_t atCounts, float delta) {
  // A change told late, at a time whose samples have already gone out, is moved to the first time
  // still open. Such a change is late by less than one sample.
  const std::int64_t firstOpenCounts = CountsBefore(renderedFrames_ - 1) + 1;
  const SamplePlace place = PlaceOf(std::max(atCounts, firstOpenCounts));
  constexpr std::int64_t kMask = kRingFrames - 1;
  const std::int64_t first = place.fraction == 0 ? place.index : place.index + 1;
  // Levels stay whole numbers, so silence is exactly 0 however long the run.
  steps_[static_cast<std::size_t>(first & kMask)] += delta;
  if (!settings_.bandLimited) return;
  const float scaled = delta * settings_.amplitude;
  const double phase = place.fraction * kPhases;
  const auto row = static_cast<int>(phase);
  const auto t = static_cast<float>(phase - row);
  const float* low = &residueTable_[static_cast<std::size_t>(row * kTaps)];
  const float* high = low + kTaps;
  const std::int64_t from = place.index - kHalfTaps + 1;
  for (int k = 0; k < kTaps; ++k) {
    residue_[static_cast<std::size_t>((from + k) & kMask)] +=
        scaled * (low[k] + t * (high[k] - low[k]));
  }
  // A step exactly on a sample already counts in full there in the naive level, so the residue
  // leaves it out.
  if (place.fraction == 0) residue_[static_cast<std::size_t>(place.index & kMask)] -= scaled;
}

}  // namespace veldrim::machine
