#include "host/picture/smooth_scale.h"

#include <algorithm>
#include <cmath>

namespace veldrim::host {

namespace {

// Mixes each of the four channels of a and b, with `weight` out of 256 on b.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t evenLanes = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8;
  const std::uint32_t oddLanes =
      (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) >> 8;
  return (evenLanes & 0x00FF00FFu) | ((oddLanes & 0x00FF00FFu) << 8);
}

}  // namespace

SmoothScale::SmoothScale(int sourceWidth, int sourceHeight, const Rect& target)
    : target_(target),
      columns_(Taps(sourceWidth, target.width)),
      rows_(Taps(sourceHeight, target.height)) {}

std::vector<SmoothScale::Tap> SmoothScale::Taps(int source, int target) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, target)));
  for (int t = 0; t < target; ++t) {
    // The centre of target pixel t, in source pixels.
    const double at = (t + 0.5) * source / target - 0.5;
    const double floor = std::floor(at);
    Tap& tap = taps[static_cast<std::size_t>(t)];
    tap.first = std::clamp(static_cast<int>(floor), 0, source - 1);
    tap.second = std::min(tap.first + 1, source - 1);
    tap.weight = at < 0 ? 0 : static_cast<std::uint32_t>(std::lround((at - floor) * 256));
    if (tap.first == tap.second) tap.weight = 0;
  }
  return taps;
}

void SmoothScale::Span(const std::vector<Tap>& taps, int begin, int end, int& first, int& last) {
  // Taps run forward, so those that read from [begin, end) stand together. A tap that gives its
  // second pixel no weight counts as reading it anyway. That may take in a pixel too many, which
  // only costs computing it twice.
  const auto from = std::partition_point(taps.begin(), taps.end(),
                                         [begin](const Tap& tap) { return tap.second < begin; });
  const auto to =
      std::partition_point(from, taps.end(), [end](const Tap& tap) { return tap.first < end; });
  first = static_cast<int>(from - taps.begin());
  last = static_cast<int>(to - taps.begin());
}

Rect SmoothScale::Reached(const Rect& source) const {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  Span(columns_, source.x, source.x + source.width, left, right);
  Span(rows_, source.y, source.y + source.height, top, bottom);
  return Rect{target_.x + left, target_.y + top, right - left, bottom - top};
}

void SmoothScale::Draw(const PixelView& source, const PixelView& destination,
                       const Rect& region) const {
  for (int y = region.y; y < region.y + region.height; ++y) {
    const Tap& row = rows_[static_cast<std::size_t>(y - target_.y)];
    const std::uint32_t* upper = source.pixels + static_cast<std::size_t>(row.first) * source.pitch;
    const std::uint32_t* lower =
        source.pixels + static_cast<std::size_t>(row.second) * source.pitch;
    std::uint32_t* out = destination.pixels + static_cast<std::size_t>(y) * destination.pitch;
    for (int x = region.x; x < region.x + region.width; ++x) {
      const Tap& column = columns_[static_cast<std::size_t>(x - target_.x)];
      const std::uint32_t top = Mix(upper[column.first], upper[column.second], column.weight);
      const std::uint32_t bottom = Mix(lower[column.first], lower[column.second], column.weight);
      out[x] = Mix(top, bottom, row.weight);
    }
  }
}

}  // namespace veldrim::host
