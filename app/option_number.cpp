#include "app/option_number.h"

#include <charconv>
#include <cmath>

namespace veldrim::app {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits and at most one inner point, after an optional minus: what from_chars would also
// read as hexadecimal, an exponent, "nan" or "inf" is refused before it gets there.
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

std::string NumberText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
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
  double value = 0;
  const auto [end, fault] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (fault != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  if (value < low || value > high) return std::nullopt;
  return value;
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
