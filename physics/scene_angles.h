#pragma once
// The balls' starting directions, as the bit patterns of their sines and cosines.
// Ball i moves at an angle of i radians, so its velocity is the single stored from sin(i) * speed
// and cos(i) * speed, with a speed of 1. The library's sine and cosine are not the same on every
// processor, so the singles are pinned here as bit patterns. They are the singles that the x87
// unit's extended sine and cosine store, and a test on x86-64 recomputes them. They are also the
// singles nearest to the true sine and cosine.

#include <array>
#include <cstdint>

#include "runtime/bit_cast.h"

namespace veldrim::physics {

struct Direction {
  std::uint32_t sineBits;
  std::uint32_t cosineBits;

  constexpr float Sine() const { return runtime::BitCast<float>(sineBits); }
  constexpr float Cosine() const { return runtime::BitCast<float>(cosineBits); }
};

// Indexed by the ball's number. Entry 0 is never used.
inline constexpr std::array<Direction, 11> kStartingDirections{{
    {0x00000000, 0x00000000},
    {0x3F576AA4, 0x3F0A5140},  // 1:  0.841470957,  0.540302277
    {0x3F68C7B7, 0xBED51133},  // 2:  0.909297407, -0.416146845
    {0x3E1081C3, 0xBF7D7026},  // 3:  0.141120002, -0.989992499
    {0xBF41BDCF, 0xBF275530},  // 4: -0.756802499, -0.653643608
    {0xBF757C10, 0x3E913C2C},  // 5: -0.958924294,  0.283662200
    {0xBE8F0F8C, 0x3F75CDB8},  // 6: -0.279415488,  0.960170269
    {0x3F283046, 0x3F40FFBD},  // 7:  0.656986594,  0.753902256
    {0x3F7D4695, 0xBE14FDF6},  // 8:  0.989358246, -0.145500034
    {0x3ED30132, 0xBF693FD5},  // 9:  0.412118495, -0.911130250
    {0xBF0B44F8, 0xBF56CD64},  // 10: -0.544021130, -0.839071512
}};

}  // namespace veldrim::physics
