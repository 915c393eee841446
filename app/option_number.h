#pragma once
// The numbers of the command line, read one way for every option: decimal digits only (a leading
// zero is just a zero, never octal; no hexadecimal, no sign but a minus, no blanks), a value past
// the range is refused rather than clamped, and NaN or an infinity is never a number. A refusal is
// said in one style, naming the option and the range: "--turns must be a whole number from 1 to
// 9223372036854775807".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldrim::app {

// A whole number from `low` to `high`; nothing otherwise.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t low,
                                             std::int64_t high);
// A number with an optional fractional part ("5", "2.5") from `low` to `high`; nothing otherwise.
std::optional<double> ParseDecimalNumber(std::string_view text, double low, double high);

// What the option wants, for the refusal: "NAME must be a whole number from LOW to HIGH".
std::string WholeNumberRule(std::string_view name, std::int64_t low, std::int64_t high);
// "NAME must be a number from LOW to HIGH".
std::string DecimalNumberRule(std::string_view name, double low, double high);

}  // namespace veldrim::app
