/*
 * Checks how a frequency and a duration in ticks become a tone request, and which inputs are
 * refused. Every row of one table goes through Make, which turns the expected runtime error into
 * an empty optional, so legal and illegal inputs share one loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "machine/tone.h"
#include "runtime/error.h"

namespace veldrim::machine {
namespace {

struct Outcome {
  std::optional<ToneRequest> request;  // nothing: an illegal function call
};

Outcome Make(std::int32_t frequency, float durationTicks) {
  try {
    return {MakeToneRequest(frequency, durationTicks)};
  } catch (const runtime::RuntimeError& error) {
    // A refusal has to carry this message; an exception of an unrelated type is not caught here
    // and fails the test.
    EXPECT_STREQ(error.message(), runtime::kIllegalFunctionCall);
    return {};
  }
}

TEST(ToneRequest, UnitsDivisorsAndLimits) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::int32_t frequency;
    // 65535.49609375 is the last float before 65535.5, so those two rows sit directly on either
    // side of the limit.
    float durationTicks;
    bool legal;
    // The legal rows follow n = 22 d rounded half to even, then 3n / 2 rounded down: 0.25 gives
    // 5.5, n = 6 and 9 units, while 0.03 gives 0.66, n = 1 and 1 unit. Illegal rows omit the last
    // two fields, which become zero and are not compared.
    std::int32_t units;
    std::uint16_t divisor;
  } const cases[] = {
      {"the click: n = 1", 4000, 0.03f, true, 1, 298},
      {"no duration", 4000, 0.0f, true, 0, 298},
      {"negative zero is zero", 4000, -0.0f, true, 0, 298},
      {"22 d just below 0.5", 4000, 0x1.745d16p-6f, true, 0, 298},
      {"22 d just above 0.5", 4000, 0x1.745d18p-6f, true, 1, 298},
      {"n = 2 gives 3 units", 4000, 0.1f, true, 3, 298},
      {"tie 5.5 goes to 6", 4000, 0.25f, true, 9, 298},
      {"tie 16.5 goes to 16", 4000, 0.75f, true, 24, 298},
      {"tie 27.5 goes to 28", 4000, 1.25f, true, 42, 298},
      {"tie 38.5 goes to 38", 4000, 1.75f, true, 57, 298},
      {"longest duration", 4000, 65535.49609375f, true, 2162671, 298},
      {"lowest frequency", 37, 1.0f, true, 33, 32248},
      {"highest frequency", 32767, 1.0f, true, 33, 36},
      {"too low", 36, 1.0f, false},
      {"too high", 32768, 1.0f, false},
      {"duration 65535.5", 4000, 65535.5f, false},
      {"negative duration", 4000, -std::numeric_limits<float>::denorm_min(), false},
      {"infinite duration", 4000, kInf, false},
      {"no number", 4000, std::nanf(""), false},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Make(c.frequency, c.durationTicks);
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_EQ(outcome.request.has_value(), c.legal) << c.name;
    if (!c.legal) continue;
    EXPECT_EQ(outcome.request->units, c.units) << c.name;
    EXPECT_EQ(outcome.request->divisor, c.divisor) << c.name;
  }
}

}  // namespace
}  // namespace veldrim::machine
