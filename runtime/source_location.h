#pragma once
// The place of a call in the program's source, taken where a function is called when it stands as
// a default argument. Built on the compilers' own builtins rather than <source_location>, which
// not every standard library we build with has; GCC and Clang give the same file and line.

#include <cstdint>

namespace veldrim::runtime {

class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          std::uint_least32_t line = __builtin_LINE()) {
    return SourceLocation(file, line);
  }

  constexpr const char* fileName() const { return file_; }
  constexpr std::uint_least32_t line() const { return line_; }

 private:
  constexpr SourceLocation(const char* file, std::uint_least32_t line) : file_(file), line_(line) {}

  const char* file_;
  std::uint_least32_t line_;
};

}  // namespace veldrim::runtime
