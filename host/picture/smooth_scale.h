#pragma once
// Smooth (bilinear) scaling of 32-bit pixels with four 8-bit channels.
// Every target pixel depends only on its own place, so the target computed in pieces is the same as
// the target computed whole. A frame thus recomputes only the pixels that the changed areas reach.
// The code uses no SDL, so that it is tested without a window.

#include <cstdint>
#include <vector>

#include "host/picture/layout.h"
#include "host/picture/pixel_view.h"

namespace veldrim::host {

class SmoothScale {
 public:
  // Scales the whole source, sourceWidth x sourceHeight, onto `target` in the destination.
  SmoothScale(int sourceWidth, int sourceHeight, const Rect& target);

  // The pixels of the target that a change within `source` (in source pixels) reaches.
  Rect Reached(const Rect& source) const;
  // Computes `region` of the target (in the destination's coordinates, within the target).
  void Draw(const PixelView& source, const PixelView& destination, const Rect& region) const;

 private:
  // Where one target column (or row) samples the source. It mixes `first` and `second`, with
  // `weight` out of 256 on the second.
  struct Tap {
    int first;
    int second;
    std::uint32_t weight;
  };
  static std::vector<Tap> Taps(int source, int target);
  // Finds the first of `taps` that reads from [begin, end), and one past the last.
  static void Span(const std::vector<Tap>& taps, int begin, int end, int& first, int& last);

  Rect target_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
};

}  // namespace veldrim::host
