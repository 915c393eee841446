/*
 * Pins down the runtime's number rules: Store narrows an extended value to a single with one
 * rounding, StoreSum and StoreDifference must agree with it bit for bit, and failing operations
 * raise a RuntimeError whose message and code address are read here. MessageOf turns such an error
 * into text, so that success and failure go through the same kind of assertion. The later tests
 * cover table subscripts, call-site locations and bit casts.
 */
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <regex>
#include <source_location>
#include <utility>

#include "runtime/bit_cast.h"
#include "runtime/checked_table.h"

namespace veldrim::runtime {
namespace {

// Both extended types take a double exactly.
Extended Exact(double value) {
  return Extended(value);
}

// Only a RuntimeError becomes text; any other exception passes through and fails the test. The
// action's result is discarded.
std::string MessageOf(auto&& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error.message();
  }
  return "(no error)";
}

TEST(Store, RoundsOnceToNearestSingleWithTiesToEven) {
  // The step between singles just above 1 is 2^-23, so half of it makes a tie. The third case adds
  // 2^-60 to that tie: a 64-bit significand keeps it and rounds up, while a passage through double
  // would lose it and give 1.
  const Extended oneUlp = Exact(0x1p-23);
  struct Case {
    Extended value;
    float expected;
  } cases[] = {
      {1 + oneUlp / 2, 1.0f},                     // tie: down to the even 1
      {1 + 3 * oneUlp / 2, 1.0f + 2 * 0x1p-23f},  // tie: up to the even
      {1 + oneUlp / 2 + Exact(0x1p-60), 1.0f + 0x1p-23f},
      {35.576607f + Extended{100}, 135.576599f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Store(c.value)),
              std::bit_cast<std::uint32_t>(c.expected))
        << static_cast<float>(c.value);
  }
}

TEST(Store, NonFiniteOrOutOfRangeIsOverflow) {
  // Twice the largest single is still finite in the extended type, so the overflow arises in Store
  // and not in the multiplication.
  const Extended max = std::numeric_limits<float>::max();
  EXPECT_EQ(MessageOf([&] { Store(max * 2); }), kOverflow);
  EXPECT_EQ(MessageOf([&] { Store(-max * 2); }), kOverflow);
  if constexpr (!kSoftExtended) {  // the software type holds no NaN
    EXPECT_EQ(MessageOf([&] { Store(std::numeric_limits<Extended>::quiet_NaN()); }), kOverflow);
  }
  EXPECT_EQ(Store(max), std::numeric_limits<float>::max());
  // Underflow is no error.
  EXPECT_EQ(Store(Exact(0x1p-200)), 0.0f);
}

// The single-precision shortcut stores what the statement in the extended type stores, overflow
// included, where a double rounding would show: ties at 24 bits, sums beside a tie by less than a
// 64-bit step, cancellation, zero signs, the ends of the single range and its subnormals.
TEST(StoreSum, IsTheExtendedStatementStored) {
  // The largest single is 2^128 - 2^104, so adding 2^103 is a tie between it and 2^128, which is
  // out of range. Subtracting 2^-25 from 1 is a tie too, because singles just below 1 are only
  // 2^-24 apart.
  const float max = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float pairs[][2] = {
      {1, 0x1p-24f},
      {1, 0x1.8p-24f},
      {1 + 0x1p-23f, 0x1p-24f},
      {1, 0x1p-24f + 0x1p-47f},
      {1, -0x1p-25f},
      {1, 0x1p-100f},
      {1, -1},
      {-0.0f, -0.0f},
      {0.0f, -0.0f},
      {max, 0x1p103f},
      {max, 0x1p104f},
      {-max, -max},
      {tiny, tiny},
      {0x1p-126f, -tiny},
      {0x1.000002p-126f, -0x1p-126f},
      {135.5766f, -35.576607f},
      {630, -0x1p-149f},
      {3e38f, 3e38f},
  };
  // The stored single's bits, or the error's message.
  auto outcome = [](auto&& store) -> std::string {
    // Comparing bits keeps -0 and +0 apart, which a float comparison would not. If the store
    // raises an error, result stays empty and the message is returned instead.
    std::string result;
    const std::string message =
        MessageOf([&] { result = std::to_string(std::bit_cast<std::uint32_t>(store())); });
    return message == "(no error)" ? result : message;
  };
  for (const auto& pair : pairs) {
    const float a = pair[0];
    // Negating y as well runs each pair through both operations with either sign, so 1 and -1
    // cancel once as a sum and once as a difference.
    for (const float y : {pair[1], -pair[1]}) {
      EXPECT_EQ(outcome([&] { return StoreSum(a, y); }),
                outcome([&] { return Store(Extended{a} + y); }))
          << a << " + " << y;
      EXPECT_EQ(outcome([&] { return StoreDifference(a, y); }),
                outcome([&] { return Store(Extended{a} - y); }))
          << a << " - " << y;
    }
  }
}

TEST(Arithmetic, ErrorsCarryTheirMessages) {
  EXPECT_EQ(MessageOf([] { Divide(1, 0); }), kDivisionByZero);
  EXPECT_EQ(MessageOf([] { Divide(-3, 0); }), kDivisionByZero);
  EXPECT_EQ(MessageOf([] { Divide(0, 0); }), kOverflow);
  EXPECT_EQ(MessageOf([] { SquareRoot(-1); }), kIllegalFunctionCall);
  EXPECT_EQ(MessageOf([] { AddInt16(32767, 1); }), kOverflow);
  EXPECT_EQ(MessageOf([] { AddInt16(-32768, -1); }), kOverflow);
  // The range applies to the rounded value: 32767.5 is a tie that goes to the even 32768, one too
  // many, while -32768.4 rounds back to the lowest valid integer.
  EXPECT_EQ(MessageOf([] { RoundToInt16(Exact(32767.5)); }), kOverflow);
  EXPECT_EQ(AddInt16(11, 1), 12);
  EXPECT_EQ(RoundToInt16(Exact(-32768.4)), -32768);
  EXPECT_EQ(SquareRoot(0), 0);
}

TEST(RoundHalfEven, TiesGoToEven) {
  const std::pair<double, int> cases[] = {{0.5, 0},     {1.5, 2},    {2.5, 2},
                                          {-0.5, 0},    {-1.5, -2},  {100.5, 100},
                                          {101.5, 102}, {2.4999, 2}, {0.6600000262, 1}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(RoundHalfEven(Exact(value)), expected) << value;
  }
}

TEST(CheckedTable, EveryIndexOutsideTheRangeIsRefused) {
  // The size names the highest subscript, not the count: subscripts 0 to 10 make eleven entries.
  CheckedTable<int, 10> table;
  for (int i = 0; i <= 10; ++i) table(i) = i;
  EXPECT_EQ(table(10), 10);
  EXPECT_EQ(MessageOf([&] { table(-1); }), kSubscriptOutOfRange);
  EXPECT_EQ(MessageOf([&] { table(11); }), kSubscriptOutOfRange);
}

TEST(CodeAddress, IsTwoGroupsOfHexStablePerCallSite) {
  auto addressAt = [](SourceLocation where) { return CodeAddress::Of(where).Text(); };
  std::string first, again, elsewhere;
  for (int i = 0; i < 2; ++i) {
    // The location is taken here, in the argument, and not inside the lambda. Both passes of the
    // loop reach this one call, so their addresses must match.
    const std::string here = addressAt(SourceLocation::current());
    (i == 0 ? first : again) = here;
  }
  elsewhere = addressAt(SourceLocation::current());
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{4}:[0-9A-F]{4}"))) << first;
  EXPECT_EQ(first, again);
  EXPECT_NE(first, elsewhere);
}

SourceLocation CallerOf(SourceLocation where = SourceLocation::current()) {
  return where;
}

// The location stands as a default argument of the checked operations, where it must name their
// caller, exactly as the standard library's would.
TEST(SourceLocation, AsADefaultArgumentNamesTheCallerAsTheStandardOneDoes) {
  // Both locations are taken in one line on purpose: the test compares line numbers, so splitting
  // the statement would make it fail.
  const auto [ours, standard] = std::pair{CallerOf(), std::source_location::current()};
  EXPECT_EQ(ours.line(), standard.line());
  EXPECT_STREQ(ours.fileName(), standard.file_name());
}

TEST(SourceLocation, ARaisedErrorCarriesTheAddressOfTheFailingCall) {
  // The offset leads to the Divide call below. Adding or removing a line between the two, even a
  // comment, means changing it.
  const std::uint_least32_t failingLine = __LINE__ + 3;
  CodeAddress raised;
  try {
    static_cast<void>(Divide(1, 0));
  } catch (const RuntimeError& error) {
    raised = error.address();
  }
  EXPECT_EQ(raised.Text(), CodeAddress::Of(SourceLocation::current(__FILE__, failingLine)).Text());
}

// Usable where std::bit_cast is, in constant expressions too.
static_assert(BitCast<std::uint32_t>(1.0f) == 0x3F800000u);
static_assert(BitCast<float>(0xC0490FDBu) == -3.14159274f);

TEST(BitCast, GivesTheBitsTheStandardOneGives) {
  for (const double value : {0.0, -0.0, 1.0, -2.5, 1e-310, 1.7976931348623157e308}) {
    // This comparison is the one that tells -0.0 from 0.0; the round trip below compares doubles,
    // for which the two are equal.
    EXPECT_EQ(BitCast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(value)) << value;
    EXPECT_EQ(BitCast<double>(BitCast<std::uint64_t>(value)), value);
  }
}

}  // namespace
}  // namespace veldrim::runtime
