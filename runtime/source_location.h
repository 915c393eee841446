#pragma once
// SourceLocation, the file and line of a call in the program's source.
// When SourceLocation::current() stands as a default argument, it gives the place where the
// function was called. It is built on the compilers' own builtins rather than <source_location>,
// which not every standard library we build with has. GCC and Clang give the same file and line.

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
