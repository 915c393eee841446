#pragma once
// Renders the speaker into audio samples.
// The speaker gives a square wave of +-1 at kTimerHz / divisor while it is on, and 0 while it is
// off, scaled to a comfortable level. Each step of the wave is band-limited by a windowed-sinc
// step, so that the harmonics above half the sample rate do not fold back into audible noise.
// A gentle DC block lets every click settle back to silence.
//
// The synth listens to the tone engine. Each step it is told of reaches back into the samples
// before it, by the kernel's half-length. So a sample can be rendered only once the speaker is
// known a little past it (see KnownCountsFor and FramesKnownBy).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/sound_sink.h"
#include "machine/speaker/tone_engine.h"

namespace veldrim::machine {

class SpeakerSynth final : public SpeakerListener {
 public:
  struct Settings {
    // The square wave's level. With the band-limited overshoot, its peaks come to about -12 dBFS.
    float amplitude = 0.205f;
    bool bandLimited = true;  // false renders point samples of the wave (for comparison only)
    double dcCutoffHz = 8.0;
  };

  // The kernel's half-length in samples. The output trails the timer by as many samples.
  static constexpr int kHalfTaps = 24;

  explicit SpeakerSynth(Settings settings);
  SpeakerSynth() : SpeakerSynth(Settings{}) {}

  void SpeakerChanged(std::int64_t atCounts, SpeakerState state) override;

  // The timer time the speaker must be known up to before `frames` more samples can be rendered.
  std::int64_t KnownCountsFor(std::size_t frames) const;
  // How many more samples can be rendered with the speaker known up to knownCounts.
  std::size_t FramesKnownBy(std::int64_t knownCounts) const;

  // Renders the next samples; the caller has made the speaker known far enough for them.
  void Render(std::span<float> out);
  void Render(std::span<std::int16_t> out);

  std::int64_t renderedFrames() const { return renderedFrames_; }

 private:
  struct Change {
    std::int64_t atCounts = 0;
    SpeakerState state;
  };
  static constexpr int kChunkFrames = 256;
  static constexpr int kTaps = 2 * kHalfTaps;
  static constexpr int kPhases = 256;  // rows of the residue table per sample
  // The accumulators are rings over the samples still open, which are one chunk plus the kernel's
  // reach.
  static constexpr int kRingFrames = 512;
  static_assert(kRingFrames >= kChunkFrames + kTaps + 2 && (kRingFrames & (kRingFrames - 1)) == 0);

  void RenderChunk(float* out, int frames);
  void GenerateUpTo(std::int64_t horizonCounts);
  void ApplyChange(const Change& change);
  void AddStep(std::int64_t atCounts, float delta);

  Settings settings_;
  // Row p, tap k holds what a unit step at p / kPhases past a sample adds, beyond the naive step,
  // to the sample that lies k - kHalfTaps + 1 samples on. That is the kernel's integral less the
  // unit step.
  std::vector<float> residueTable_;
  double dcPole_ = 0;

  // The changes told but not yet turned into steps, oldest first.
  std::vector<Change> changes_;
  std::size_t changesHead_ = 0;

  // The wave as generated so far. Besides its level, while it is on it has a next edge and a half
  // of the period that it is in.
  float level_ = 0;
  bool on_ = false;
  bool high_ = false;
  std::uint16_t divisor_ = 0;
  std::uint16_t nextDivisor_ = 0;
  std::int64_t nextEdgeCounts_ = 0;

  // The accumulators of the naive level steps and of the band-limited residue, for the samples
  // from renderedFrames_ on. Each is indexed by sample number modulo kRingFrames.
  std::vector<float> steps_;
  std::vector<float> residue_;
  std::int64_t renderedFrames_ = 0;
  float runningLevel_ = 0;
  float dcIn_ = 0;
  float dcOut_ = 0;
};

}  // namespace veldrim::machine
