#pragma once
// The program's run-time errors: their messages, the code address they report, and Raise.
// A run-time error stops the failing step at once. It travels as an exception to the top of the
// program, which writes the report and goes through the end sequence.

#include <cstdint>
#include <string>

#include "runtime/source_location.h"

namespace veldrim::runtime {

inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
inline constexpr const char* kOutOfMemory = "Out of memory";

// The place of a failing call in the program's code, as a segment and an offset.
// This program has no segments, so both halves are derived from the call site's file and line.
// That keeps an address the same from run to run, and different for different call sites.
struct CodeAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  static CodeAddress Of(const SourceLocation& where);
  std::string Text() const;  // "SSSS:OOOO", upper-case hexadecimal
};

class RuntimeError {
 public:
  RuntimeError(const char* message, CodeAddress address) : message_(message), address_(address) {}
  const char* message() const { return message_; }
  CodeAddress address() const { return address_; }

 private:
  const char* message_;
  CodeAddress address_;
};

[[noreturn]] void Raise(const char* message, SourceLocation where = SourceLocation::current());

}  // namespace veldrim::runtime
