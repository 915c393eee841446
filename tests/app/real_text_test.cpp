// The state text's reals against the standard library's shortest form, which this build has.

#include "app/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace veldrim::app {
namespace {

std::string Ours(float value) {
  std::string text;
  AppendShortestReal(text, value);
  return text;
}

std::string Standard(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float FromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Counts and shows the first few disagreements, so that one fault does not flood the log.
void ExpectSameAsStandard(const std::vector<float>& values) {
  int faults = 0;
  for (float value : values) {
    const std::string ours = Ours(value), standard = Standard(value);
    if (ours != standard && ++faults <= 10) {
      ADD_FAILURE() << "value with bits " << std::hex << std::bit_cast<std::uint32_t>(value)
                    << ": ours " << ours << ", standard " << standard;
    }
  }
  EXPECT_EQ(faults, 0);
}

TEST(ShortestReal, KnownTexts) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {100000.0f, "1e+05"},         // shorter than 100000
      {10000.0f, "10000"},          // as long as 1e+04: fixed wins the tie
      {0.001f, "0.001"},            // as long as 1e-03
      {0.0001f, "1e-04"},           // shorter than 0.0001
      {123456.0f, "123456"},        // shorter than 1.23456e+05
      {123456792.0f, "123456792"},  // as short as 123456790 and nearer: the exact whole number
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {233.93712f, "233.93712"},
      {-0.0075675976f, "-0.0075675976"},
  };
  for (const Case& c : cases) EXPECT_EQ(Ours(c.value), c.text) << c.text;
}

// Where the choices are made: powers of two (an uneven interval below), powers of ten, the ends of
// the range, whole numbers and short decimals.
TEST(ShortestReal, SameAsTheStandardLibraryAtTheEdges) {
  std::vector<float> values;
  for (int exponent = -149; exponent <= 127; ++exponent) {
    const float power = std::ldexp(1.0f, exponent);
    values.insert(values.end(),
                  {power, std::nextafter(power, 0.0f), std::nextafter(power, kInfinity)});
  }
  for (int exponent = -45; exponent <= 38; ++exponent) {
    const float power = std::pow(10.0f, static_cast<float>(exponent));
    float below = power, above = power;
    for (int i = 0; i < 8; ++i) {
      values.insert(values.end(), {below, above});
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, kInfinity);
    }
  }
  for (std::uint32_t bits = 1; bits < 20000; ++bits) values.push_back(FromBits(bits));
  for (std::uint32_t bits = 0x7F7FFFFFu - 2000; bits <= 0x7F7FFFFFu; ++bits) {
    values.push_back(FromBits(bits));
  }
  for (int i = 0; i < 20000; ++i) {
    values.insert(values.end(), {static_cast<float>(i), static_cast<float>(i) / 100,
                                 static_cast<float>(i) / 1000, static_cast<float>(i) * 1e7f});
  }
  ExpectSameAsStandard(values);
}

TEST(ShortestReal, SameAsTheStandardLibraryForRandomBits) {
  std::mt19937 random(20261222);
  std::vector<float> values;
  while (values.size() < 200000) {
    const float value = FromBits(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  ExpectSameAsStandard(values);
}

}  // namespace
}  // namespace veldrim::app
