#pragma once
// Finds the tones in rendered samples and measures each from the samples alone: where it starts
// and ends (where the band-limited steps pass half the level, which is where the steps lie) and
// its pitch (from the zero crossings inside it).

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace veldrim::testing {

struct MeasuredTone {
  double startFrame = 0;
  double endFrame = 0;
  double frequencyHz = 0;
  double peak = 0;
  double DurationMs(double rateHz) const { return (endFrame - startFrame) * 1000.0 / rateHz; }
};

// `level` is the wave's nominal level; gaps shorter than `joinFrames` belong to one tone.
inline std::vector<MeasuredTone> MeasureTones(std::span<const float> x, double level, double rateHz,
                                              int joinFrames = 12) {
  const double half = 0.5 * level;
  std::vector<MeasuredTone> tones;
  const auto n = static_cast<std::ptrdiff_t>(x.size());
  // Where |x| crosses half the level between frames i-1 and i.
  auto across = [&](std::ptrdiff_t i) {
    const double a = std::fabs(x[static_cast<std::size_t>(i - 1)]);
    const double b = std::fabs(x[static_cast<std::size_t>(i)]);
    return static_cast<double>(i - 1) + (half - a) / (b - a);
  };
  std::ptrdiff_t i = 1;
  while (i < n) {
    if (std::fabs(x[static_cast<std::size_t>(i)]) <= half) {
      ++i;
      continue;
    }
    MeasuredTone tone;
    tone.startFrame = across(i);
    std::ptrdiff_t last = i;  // the last frame above half the level
    for (std::ptrdiff_t j = i; j < n && j - last <= joinFrames; ++j) {
      if (std::fabs(x[static_cast<std::size_t>(j)]) > half) last = j;
    }
    tone.endFrame = last + 1 < n ? across(last + 1) : static_cast<double>(last);
    std::vector<double> crossings;
    for (std::ptrdiff_t j = i; j <= last; ++j) {
      const double a = x[static_cast<std::size_t>(j - 1)];
      const double b = x[static_cast<std::size_t>(j)];
      tone.peak = std::fmax(tone.peak, std::fabs(b));
      if ((a < 0) == (b < 0) || std::fmax(std::fabs(a), std::fabs(b)) <= 0.3 * level) continue;
      // The ringing of the steps into and out of silence crosses zero too, outside the tone.
      const double at = static_cast<double>(j - 1) + a / (a - b);
      if (at > tone.startFrame && at < tone.endFrame) crossings.push_back(at);
    }
    if (crossings.size() >= 2) {
      tone.frequencyHz = (static_cast<double>(crossings.size()) - 1) * rateHz /
                         (2.0 * (crossings.back() - crossings.front()));
    }
    tones.push_back(tone);
    i = last + 1;
  }
  return tones;
}

inline std::vector<float> ToFloat(std::span<const std::int16_t> samples) {
  std::vector<float> out(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) out[i] = samples[i] / 32768.0f;
  return out;
}

}  // namespace veldrim::testing
