#include "app/option_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace veldrim::app {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the text is digits with at most one inner point, after an optional minus. Text that
// from_chars would also read as hexadecimal, an exponent, "nan" or "inf" is refused here, before it
// gets there.
bool IsPlainDecimal(std::string_view text, bool allowPoint) {
  std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t firstDigit = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at == firstDigit) return false;
  if (allowPoint && at < text.size() && text[at] == '.') {
    const std::size_t fraction = ++at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == fraction) return false;
  }
  return at == text.size();
}

// Writes a bound of a range with the fewest decimals that read back as the same number. It does not
// use std::to_chars, because the page's standard library has no floating-point form of it.
std::string NumberText(double value) {
  char buffer[64];
  for (int decimals = 0; decimals <= 17; ++decimals) {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t low,
                                             std::int64_t high) {
  if (!IsPlainDecimal(text, false)) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> ParseDecimalNumber(std::string_view text, double low, double high) {
  if (!IsPlainDecimal(text, true)) return std::nullopt;
  // The text is plain decimal digits by now, which strtod reads correctly rounded, as from_chars
  // would. The page's standard library has no floating-point from_chars.
  const std::string digits(text);
  const double value = std::strtod(digits.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<host::Pace> ParseSpeed(std::string_view text) {
  if (text == "max") return host::Pace::Max();
  const auto rate = ParseWholeNumber(text, 1, kMaxSpeed);
  if (!rate) return std::nullopt;
  return host::Pace{static_cast<int>(*rate), false};
}

std::string WholeNumberRule(std::string_view name, std::int64_t low, std::int64_t high) {
  return std::string(name) + " must be a whole number from " + std::to_string(low) + " to " +
         std::to_string(high);
}

std::string DecimalNumberRule(std::string_view name, double low, double high) {
  return std::string(name) + " must be a number from " + NumberText(low) + " to " +
         NumberText(high);
}

}  // namespace veldrim::app
