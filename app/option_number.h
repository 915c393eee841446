#pragma once
// The reader of the command line's numbers, the same for every option.
// A number is decimal digits only: a leading zero is just a zero, never octal, and there is no
// hexadecimal, no sign but a minus, and no blank. A value past the range is refused rather than
// clamped, and NaN or an infinity is never a number. Every refusal is said in one style, naming the
// option and the range: "--turns must be a whole number from 1 to 9223372036854775807".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/turn_pacer.h"

namespace veldrim::app {

// Reads a whole number from `low` to `high`; gives nothing for any other text.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t low,
                                             std::int64_t high);
// Reads a number with an optional fractional part ("5", "2.5") from `low` to `high`; gives nothing
// for any other text.
std::optional<double> ParseDecimalNumber(std::string_view text, double low, double high);

// Reads --speed: "max", or a whole number of turns a second from 1 to kMaxSpeed. Gives nothing for
// any other text.
inline constexpr std::int64_t kMaxSpeed = 2147483647;
std::optional<host::Pace> ParseSpeed(std::string_view text);

// The refusal for a whole-number option: "NAME must be a whole number from LOW to HIGH".
std::string WholeNumberRule(std::string_view name, std::int64_t low, std::int64_t high);
// The refusal for a decimal number option: "NAME must be a number from LOW to HIGH".
std::string DecimalNumberRule(std::string_view name, double low, double high);

}  // namespace veldrim::app
