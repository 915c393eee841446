#include "physics/random.h"

#include <cstring>

namespace veldrim::physics {

std::uint16_t Random::SeedWord(double seconds) {
  // The bits of the double, by copy: not every standard library we build with has bit_cast.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seconds, sizeof bits);
  const auto high = static_cast<std::uint32_t>(bits >> 32);
  return static_cast<std::uint16_t>((high & 0xFFFFu) ^ (high >> 16));
}

void Random::SeedRandom(double seconds) {
  randomState = (randomState & 0xFFu) | (std::uint32_t{SeedWord(seconds)} << 8);
  draws = 0;
}

runtime::Single Random::NextRandom() {
  randomState =
      static_cast<std::uint32_t>((std::uint64_t{randomState} * 16598013u + 12820163u) & 0xFFFFFFu);
  ++draws;
  return static_cast<runtime::Single>(randomState) / 16777216.0f;
}

}  // namespace veldrim::physics
