#pragma once
// Renders the speaker into samples: a square wave of +-1 at kTimerHz / divisor while on, 0 while
// off, scaled to a comfortable level. Each step of the wave is band-limited (a windowed-sinc step,
// so the harmonics above half the sample rate do not fold back into audible noise) and a gentle DC
// block lets every click settle back to silence.
//
// The synth is the engine's listener. The steps it has been told of reach into the samples before
// them by the kernel's half-length, so a sample can be rendered only once the speaker is known a
// little past it (KnownCountsFor / FramesKnownBy).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/speaker/tone_engine.h"

namespace veldrim::machine {

inline constexpr int kSampleRateHz = 48000;

class SpeakerSynth final : public SpeakerListener {
 public:
  struct Settings {
    // The square's level: with the band-limited overshoot its peaks come to about -12 dBFS.
    float amplitude = 0.205f;
    bool bandLimited = true;  // false renders point samples of the wave (for comparison only)
    double dcCutoffHz = 8.0;
  };

  // The kernel's half-length in samples, and how far the output trails the timer.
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
  // The accumulators are rings over the samples still open: a chunk and the kernel's reach.
  static constexpr int kRingFrames = 512;
  static_assert(kRingFrames >= kChunkFrames + kTaps + 2 && (kRingFrames & (kRingFrames - 1)) == 0);

  void RenderChunk(float* out, int frames);
  void GenerateUpTo(std::int64_t horizonCounts);
  void ApplyChange(const Change& change);
  void AddStep(std::int64_t atCounts, float delta);

  Settings settings_;
  // Row p, tap k: what a unit step at p / kPhases past a sample adds to the sample k - kHalfTaps +
  // 1 samples on, beyond the naive step: the kernel's integral less the unit step.
  std::vector<float> residueTable_;
  double dcPole_ = 0;

  // The changes told but not yet turned into steps, oldest first.
  std::vector<Change> changes_;
  std::size_t changesHead_ = 0;

  // The wave as generated so far: its level, and while on the next edge and the half it is in.
  float level_ = 0;
  bool on_ = false;
  bool high_ = false;
  std::uint16_t divisor_ = 0;
  std::uint16_t nextDivisor_ = 0;
  std::int64_t nextEdgeCounts_ = 0;

  // Accumulators indexed by sample number modulo kRingFrames, from renderedFrames_ on: naive
  // level steps and band-limited residue.
  std::vector<float> steps_;
  std::vector<float> residue_;
  std::int64_t renderedFrames_ = 0;
  float runningLevel_ = 0;
  float dcIn_ = 0;
  float dcOut_ = 0;
};

}  // namespace veldrim::machine
