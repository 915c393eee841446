/*
 * Checks how Place fits a picture of 640 by 480 into an area of a given size. A table pairs each
 * area, scaling and optional cap with the factor and target rectangle expected, and one loop runs
 * the rows through Place and also tests that the target stays inside its area. The last test asks
 * IsExact whether the target is precisely the picture enlarged by the whole factor.
 */
#include "host/picture/layout.h"

#include <gtest/gtest.h>

namespace veldrim::host {
namespace {

struct PlaceCase {
  const char* what;
  int width, height;
  Scaling scaling;
  // Empty means no cap. Integer scaling heeds it, sharp scaling does not, and 0 counts as 1.
  std::optional<int> maxFactor;
  Placement expected;
};

// Fractions round down. In 700 by 400 the height decides: 400 * 640 / 480 gives a width of 533,
// and the left bar is (700 - 533) / 2 = 83.
const PlaceCase kCases[] = {
    {"the picture's own size", 640, 480, Scaling::Integer, {}, {1, {0, 0, 640, 480}}},
    {"whole factor, bars around", 1366, 768, Scaling::Integer, {}, {1, {363, 144, 640, 480}}},
    {"twice, centred", 1400, 1000, Scaling::Integer, {}, {2, {60, 20, 1280, 960}}},
    {"capped in full screen", 1920, 1440, Scaling::Integer, 2, {2, {320, 240, 1280, 960}}},
    {"a cap of 0 is 1", 1920, 1440, Scaling::Integer, 0, {1, {640, 480, 640, 480}}},
    {"a cap above the fit", 700, 500, Scaling::Integer, 5, {1, {30, 10, 640, 480}}},
    {"sharp fills the height", 1280, 720, Scaling::Sharp, {}, {1, {160, 0, 960, 720}}},
    {"sharp enlarges by 2 first", 1920, 1080, Scaling::Sharp, {}, {2, {240, 0, 1440, 1080}}},
    {"sharp on a tall area fills the width",
     1000,
     2000,
     Scaling::Sharp,
     {},
     {1, {0, 625, 1000, 750}}},
    {"sharp at a whole factor is exact", 1280, 960, Scaling::Sharp, {}, {2, {0, 0, 1280, 960}}},
    {"sharp ignores the cap", 1280, 720, Scaling::Sharp, 1, {1, {160, 0, 960, 720}}},
    // Smaller than the picture: scaled down, keeping the aspect, whatever the scaling.
    {"a column short", 640, 479, Scaling::Integer, {}, {1, {1, 0, 638, 479}}},
    {"a row short", 639, 480, Scaling::Integer, {}, {1, {0, 0, 639, 479}}},
    {"wide and low", 700, 400, Scaling::Integer, {}, {1, {83, 0, 533, 400}}},
    {"half", 320, 240, Scaling::Sharp, {}, {1, {0, 0, 320, 240}}},
    {"one pixel", 1, 1, Scaling::Integer, {}, {1, {0, 0, 1, 1}}},
    {"one row", 5000, 1, Scaling::Integer, {}, {1, {2499, 0, 1, 1}}},
    {"nothing at all", 0, -3, Scaling::Sharp, {}, {1, {0, 0, 1, 1}}},
};

TEST(PlaceTest, PutsThePictureWhereItFits) {
  for (const PlaceCase& c : kCases) {
    const Placement placement = Place(c.width, c.height, c.scaling, c.maxFactor);
    EXPECT_EQ(placement, c.expected)
        << c.what << ": factor " << placement.factor << " at " << placement.target.width << "x"
        << placement.target.height << "+" << placement.target.x << "+" << placement.target.y;
    // Every target lies inside its area.
    EXPECT_GE(placement.target.x, 0) << c.what;
    EXPECT_GE(placement.target.y, 0) << c.what;
    // The area of 0 by -3 still gets a target of 1 by 1, so a side below 1 counts as 1 in these
    // bounds.
    EXPECT_LE(placement.target.x + placement.target.width, std::max(1, c.width)) << c.what;
    EXPECT_LE(placement.target.y + placement.target.height, std::max(1, c.height)) << c.what;
  }
}

TEST(PlaceTest, ExactOnlyWhenTheBlocksAreTheTarget) {
  EXPECT_TRUE(Place(1366, 768, Scaling::Integer, {}).IsExact());
  EXPECT_TRUE(Place(1280, 960, Scaling::Sharp, {}).IsExact());
  // The picture is enlarged 1.5 times here: the factor is 1, but the target is 960 by 720 and not
  // 640 by 480.
  EXPECT_FALSE(Place(1280, 720, Scaling::Sharp, {}).IsExact());
  EXPECT_FALSE(Place(639, 480, Scaling::Integer, {}).IsExact());
}

}  // namespace
}  // namespace veldrim::host
