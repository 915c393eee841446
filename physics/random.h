#pragma once
// The scene's random numbers: a 24-bit linear congruential generator seeded from the time of day.

#include <cstdint>

#include "runtime/numbers.h"

namespace veldrim::physics {

struct Random {
  std::uint32_t randomState = 5u * 65536u;  // the value before any seeding
  std::uint32_t draws = 0;                  // values drawn since seeding

  // Seeds the generator from a time value. The upper 32 bits of the double are folded into a
  // 16-bit word, which replaces bits 8 to 23 of the state.
  void SeedRandom(double seconds);
  // Advances the state once and returns it scaled to [0, 1); the division is exact.
  runtime::Single NextRandom();

  // The 16-bit word that SeedRandom puts into the state.
  static std::uint16_t SeedWord(double seconds);
};

}  // namespace veldrim::physics
