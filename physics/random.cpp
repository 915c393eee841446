/*
 * Steps one 24-bit state that seeding replaces only in part, so draws after a seed still depend on
 * the low byte left before it.
 */
#include "physics/random.h"

#include "runtime/bit_cast.h"

namespace veldrim::physics {

std::uint16_t Random::SeedWord(double seconds) {
  const auto high = static_cast<std::uint32_t>(runtime::BitCast<std::uint64_t>(seconds) >> 32);
  return static_cast<std::uint16_t>((high & 0xFFFFu) ^ (high >> 16));
}

void Random::SeedRandom(double seconds) {
  randomState = (randomState & 0xFFu) | (std::uint32_t{SeedWord(seconds)} << 8);
  draws = 0;
}

runtime::Single Random::NextRandom() {
  // From the starting 327680 the state becomes 11837123, which returns about 0.7055.
  randomState =
      static_cast<std::uint32_t>((std::uint64_t{randomState} * 16598013u + 12820163u) & 0xFFFFFFu);
  ++draws;
  return static_cast<runtime::Single>(randomState) / 16777216.0f;
}

}  // namespace veldrim::physics
