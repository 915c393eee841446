/*
 * Turns a visual's depth and colour masks into the shift and width that Map uses for each channel,
 * plus the constant alpha bits.
 */
#include "host/x11/pixel_format.h"

#include <bit>

namespace veldrim::host {

PixelFormat::PixelFormat(int depth, std::uint32_t redMask, std::uint32_t greenMask,
                         std::uint32_t blueMask)
    : red_(FieldOf(redMask)),
      green_(FieldOf(greenMask)),
      blue_(FieldOf(blueMask)),
      opaque_((depth >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << depth) - 1) &
              ~(redMask | greenMask | blueMask)),
      plainRgb_(redMask == 0xFF0000u && greenMask == 0xFF00u && blueMask == 0xFFu && opaque_ == 0) {
}

PixelFormat::Field PixelFormat::FieldOf(std::uint32_t mask) {
  // Counting zeros in an empty mask gives 32, and shifting by that is undefined.
  if (mask == 0) return Field{};
  // A channel wider than 16 bits takes only its top 16, which no visual has.
  const int shift = std::countr_zero(mask);
  const int bits = std::countr_one(mask >> shift);
  if (bits > 16) return Field{shift + bits - 16, 16};
  // Mask 0x07E0 gives shift 5 and 6 bits.
  return Field{shift, bits};
}

}  // namespace veldrim::host
