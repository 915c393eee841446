/*
 * Renders tone requests to samples and measures the sound that results. A ToneEngine turns
 * requests into timed speaker changes and reports them to the SpeakerSynth, which makes the
 * samples. RenderRun keeps the two in step, buffer by buffer: the engine must reach the time a
 * buffer needs before that buffer is rendered. The tests measure pitch, length, level and silence,
 * compare buffer sizes, and look for harmonics folded back into the audible range.
 */
#include "machine/speaker/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "tests/support/synth_click_meter.h"

namespace veldrim::machine {
namespace {

using testing::MeasuredTone;
using testing::MeasureTones;

struct Timed {
  std::int64_t atCounts = 0;
  ToneRequest tone;
};

// Renders as the sound device's callback does: each buffer plays the queue on to the time the
// synth needs, the requests due by then queued at their own times.
std::vector<float> RenderRun(const std::vector<Timed>& requests, std::size_t bufferFrames,
                             std::size_t totalFrames, SpeakerSynth::Settings settings = {}) {
  SpeakerSynth synth(settings);
  // The engine reports to the synth through this pointer, so the synth is declared first and
  // outlives it.
  ToneEngine engine(&synth);
  std::vector<float> out(totalFrames);
  std::size_t done = 0, next = 0;
  while (done < totalFrames) {
    const std::size_t frames = std::min(bufferFrames, totalFrames - done);
    const std::int64_t known = synth.KnownCountsFor(frames);
    for (; next < requests.size() && requests[next].atCounts <= known; ++next) {
      // The engine must stand at the request's own time before the tone is queued. Otherwise its
      // start would depend on where the last buffer ended.
      engine.AdvanceTo(requests[next].atCounts);
      // Enqueue is called directly, without the waiting that Sound does, so the schedules must
      // leave room in the queue.
      EXPECT_LT(engine.waitingTones(), 2);
      engine.Enqueue(requests[next].tone);
    }
    // Brings in the changes after the last request, such as a tone ending, before the samples are
    // made.
    engine.AdvanceTo(known);
    synth.Render(std::span(out).subspan(done, frames));
    done += frames;
  }
  return out;
}

double FrameOf(std::int64_t counts) {
  return static_cast<double>(counts) * kSampleRateHz / kTimerHz;
}

// Rounds up to a unit boundary, where tones start; a time already on one stays. With units of 2048
// counts, 777 gives 2048 and 2048 gives 2048.
std::int64_t NextUnit(std::int64_t counts) {
  return (counts + kUnitTimerCounts - 1) / kUnitTimerCounts * kUnitTimerCounts;
}

TEST(SpeakerSynth, TonesSoundAtTheirPitchForTheirUnitsAtAComfortableLevel) {
  struct Expected {
    std::int32_t frequency;
    std::int32_t units;
  } const tones[] = {{4000, 1}, {4000, 1}, {440, 10}, {1000, 4}, {8000, 2}, {4000, 1}};
  std::vector<Timed> requests;
  std::int64_t at = 777;
  for (const Expected& t : tones) {
    requests.push_back({at, {t.units, static_cast<std::uint16_t>(kTimerHz / t.frequency)}});
    // Forty units outlast the longest tone, leaving silence between tones. The odd 1234 moves each
    // request to another place within its unit.
    at += 40 * kUnitTimerCounts + 1234;
  }
  const SpeakerSynth::Settings settings;
  const std::vector<float> samples = RenderRun(requests, 240, 48000, settings);
  const std::vector<MeasuredTone> measured =
      MeasureTones(samples, settings.amplitude, kSampleRateHz);
  // Stops the test on a mismatch, because the loop pairs measured tones with requests by index.
  ASSERT_EQ(measured.size(), std::size(tones));
  for (std::size_t i = 0; i < measured.size(); ++i) {
    SCOPED_TRACE(i);
    const ToneRequest& tone = requests[i].tone;
    const double hz = static_cast<double>(kTimerHz) / tone.divisor;
    const double ms = tone.units * 1000.0 * kUnitTimerCounts / kTimerHz;
    EXPECT_NEAR(measured[i].frequencyHz, hz, 0.01 * hz);
    EXPECT_NEAR(measured[i].DurationMs(kSampleRateHz), ms, 0.1);
    // The synth's output trails the timeline by kHalfTaps frames.
    EXPECT_NEAR(measured[i].startFrame,
                FrameOf(NextUnit(requests[i].atCounts)) + SpeakerSynth::kHalfTaps, 0.5);
    const double peakDb = 20 * std::log10(measured[i].peak);
    // The two limits allow a peak between about 0.21 and 0.30 of full scale.
    EXPECT_GT(peakDb, -13.5);
    EXPECT_LT(peakDb, -10.5);
  }
  // Between the tones the speaker is silent: no ringing, and only a small offset dying away.
  for (std::size_t f = 0; f < samples.size(); ++f) {
    // Leaves out 96 frames on either side of a tone, where its edges may still ring.
    const bool nearTone = std::any_of(measured.begin(), measured.end(), [&](const MeasuredTone& t) {
      return f + 96 > t.startFrame && f < t.endFrame + 96;
    });
    if (!nearTone) {
      ASSERT_LT(std::fabs(samples[f]), 0.01f) << "frame " << f;
    }
  }
}

TEST(SpeakerSynth, TheOutputDoesNotDependOnTheBufferSize) {
  std::vector<Timed> requests;
  for (int i = 0; i < 40; ++i) {
    // Tones of three units last longer than the gap between requests. The one for i = 2 is queued
    // at 10020 and sounds from 10240 to 16384; the next, queued at 15009, begins exactly there.
    requests.push_back({i * 5003 + (i % 3) * 7, {1 + i % 3, static_cast<std::uint16_t>(298 + i)}});
  }
  // Tones of changing pitch, some back to back with the next.
  const std::vector<float> reference = RenderRun(requests, 480, 9000);
  for (const std::size_t buffer : {1u, 7u, 256u, 257u, 4096u}) {
    // The samples must be identical, not just close, whatever the split into buffers.
    EXPECT_EQ(RenderRun(requests, buffer, 9000), reference) << buffer;
  }
}

// The level of a frequency in a Blackman-Harris-windowed stretch, in dB.
double LevelDb(std::span<const float> x, double hz) {
  // Correlates the samples with a rotating phasor at hz, which need not be a whole number of
  // cycles. The sum is not normalised, so levels mean something only against others of the same
  // length. The window's side lobes lie about 92 dB down, low enough for the 90 dB limit below.
  std::complex<double> sum;
  const auto n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double p = 2 * std::numbers::pi * static_cast<double>(i) / n;
    const double w =
        0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
    sum += x[i] * w *
           std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / kSampleRateHz);
  }
  // The tiny addend keeps the logarithm finite when the sum is zero.
  return 20 * std::log10(std::abs(sum) + 1e-300);
}

TEST(SpeakerSynth, BandLimitingKeepsTheHighHarmonicsFromFoldingBack) {
  const double f0 = static_cast<double>(kTimerHz) / 298;
  // Where the 7th, 9th and 11th harmonics land once folded at 24 kHz.
  const double folded[] = {kSampleRateHz - 7 * f0, 9 * f0 - kSampleRateHz, kSampleRateHz - 11 * f0};
  for (const bool bandLimited : {true, false}) {
    SCOPED_TRACE(bandLimited);
    SpeakerSynth::Settings settings;
    settings.bandLimited = bandLimited;
    const std::vector<float> tone = RenderRun({{0, {1000, 298}}}, 512, 4800 + 32768, settings);
    // Skips the first 4800 frames so that the start of the tone does not blur the spectrum.
    const std::span<const float> steady = std::span(tone).subspan(4800);
    const double fundamental = LevelDb(steady, f0);
    // A folded value may be negative; for real samples the level is the same at either sign.
    for (const double hz : folded) {
      const double below = fundamental - LevelDb(steady, hz);
      if (bandLimited) {
        EXPECT_GT(below, 90) << hz << " Hz";
      } else {
        EXPECT_LT(below, 40) << hz << " Hz";  // the naive wave shows what the measure would see
      }
    }
  }
}

}  // namespace
}  // namespace veldrim::machine
