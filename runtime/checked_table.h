#pragma once
// A table with one entry for each index from 0 to its last index, such as one entry per ball.
// Every access checks its index.

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/error.h"
#include "runtime/source_location.h"

namespace veldrim::runtime {

template <typename T, std::int16_t LastIndex>
class CheckedTable {
 public:
  static constexpr std::int16_t kLastIndex = LastIndex;

  T& operator()(std::int32_t index, SourceLocation where = SourceLocation::current()) {
    return entries_[Checked(index, where)];
  }
  const T& operator()(std::int32_t index, SourceLocation where = SourceLocation::current()) const {
    return entries_[Checked(index, where)];
  }

 private:
  static std::size_t Checked(std::int32_t index, const SourceLocation& where) {
    if (index < 0 || index > LastIndex) [[unlikely]] {
      Raise(kSubscriptOutOfRange, where);
    }
    return static_cast<std::size_t>(index);
  }

  std::array<T, static_cast<std::size_t>(LastIndex) + 1> entries_{};
};

}  // namespace veldrim::runtime
