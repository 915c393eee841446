#pragma once
// A receiver of the speaker's sound as it is rendered: 16-bit mono samples at 48 kHz.

#include <cstdint>
#include <span>

namespace veldrim::machine {

// The one rate of the speaker's sound, everywhere it goes: the sound device, the page, the WAV
// and the recordings' sound, none of which resamples.
inline constexpr int kSampleRateHz = 48000;

// Takes the rendered sound in order, a block at a time, on the program's thread. A file of the
// sound or a recording listens through it.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void OnSamples(std::span<const std::int16_t> samples) = 0;
};

}  // namespace veldrim::machine
