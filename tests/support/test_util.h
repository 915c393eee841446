/*
 * Shows a float as its raw bits, which tell 0.0 from -0.0, or as text with six decimals.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace veldrim::testing {

inline std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

inline std::string SixPlaces(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  return text;
}

}  // namespace veldrim::testing
