#include "physics/scene_angles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>

#include "runtime/numbers.h"

namespace veldrim::physics {
namespace {

#if LDBL_MANT_DIG == 64
// The pinned singles are what the hardware build's statement stores, computed as it computes it.
TEST(StartingDirections, AreWhatTheExtendedSineAndCosineStore) {
  const runtime::Single speed = 1;
  for (int i = 1; i <= 10; ++i) {
    const float sine = static_cast<float>(std::sin(static_cast<long double>(i)) * speed);
    const float cosine = static_cast<float>(std::cos(static_cast<long double>(i)) * speed);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sine), kStartingDirections[i].sineBits) << i;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(cosine), kStartingDirections[i].cosineBits) << i;
  }
}
#endif

// Whatever the library, the table holds the singles nearest to the true values: a double sine is
// off by some 1e-16, while none of these lies closer than 1e-9 to a single's halfway point.
TEST(StartingDirections, AreTheSinglesNearestToTheSineAndCosine) {
  for (int i = 1; i <= 10; ++i) {
    for (const auto& [pinned, exact] :
         {std::pair{kStartingDirections[i].Sine(), std::sin(double(i))},
          std::pair{kStartingDirections[i].Cosine(), std::cos(double(i))}}) {
      const double step = std::nextafter(pinned, 2.0f) - pinned;
      EXPECT_LT(std::fabs(exact - pinned), 0.5 * step) << i;
    }
  }
}

}  // namespace
}  // namespace veldrim::physics
