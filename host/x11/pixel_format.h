#pragma once
// The pixel values of a true-colour visual, worked out from its depth and its red, green and blue
// masks.
// An X server may give a window any depth (24 bits, 16 bits as 5-6-5, 30 bits as 10-10-10, 32 bits
// with alpha), and the masks alone say where each channel sits and how many bits it has. The bits
// of the depth that no colour mask holds are alpha, set opaque, so that a compositor shows the
// picture. The code is pure, so that each layout is tested without a server.

#include <cstdint>

namespace veldrim::host {

class PixelFormat {
 public:
  PixelFormat(int depth, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);

  // The pixel value of 0x00RRGGBB, each channel's 8 bits brought to the channel's width (cut to
  // its top bits, or widened by repeating them).
  std::uint32_t Map(std::uint32_t rgb) const {
    return Channel(red_, rgb >> 16 & 0xFFu) | Channel(green_, rgb >> 8 & 0xFFu) |
           Channel(blue_, rgb & 0xFFu) | opaque_;
  }
  // Whether every pixel value is 0x00RRGGBB itself, so that pixels need no mapping.
  bool IsPlainRgb() const { return plainRgb_; }

 private:
  struct Field {
    int shift = 0;
    int bits = 0;
  };
  static Field FieldOf(std::uint32_t mask);
  static std::uint32_t Channel(const Field& field, std::uint32_t level) {
    if (field.bits <= 0) return 0;
    std::uint32_t value = field.bits <= 8 ? level >> (8 - field.bits) : level << (field.bits - 8);
    // A channel wider than 8 bits repeats the level's top bits below it, so that full stays full.
    if (field.bits > 8) value |= level >> (16 - field.bits);
    return value << field.shift;
  }

  Field red_, green_, blue_;
  std::uint32_t opaque_;
  bool plainRgb_ = false;
};

}  // namespace veldrim::host
