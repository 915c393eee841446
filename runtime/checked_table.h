#pragma once
// A per-ball table: one entry for every index from 0 to its last index, each access index-checked.

#include <array>
#include <cstddef>
#include <cstdint>
#include <source_location>

#include "runtime/error.h"

namespace veldrim::runtime {

template <typename T, std::int16_t LastIndex>
class CheckedTable {
 public:
  static constexpr std::int16_t kLastIndex = LastIndex;

  T& operator()(std::int32_t index, std::source_location where = std::source_location::current()) {
    return entries_[Checked(index, where)];
  }
  const T& operator()(std::int32_t index,
                      std::source_location where = std::source_location::current()) const {
    return entries_[Checked(index, where)];
  }

 private:
  static std::size_t Checked(std::int32_t index, const std::source_location& where) {
    if (index < 0 || index > LastIndex) [[unlikely]] {
      Raise(kSubscriptOutOfRange, where);
    }
    return static_cast<std::size_t>(index);
  }

  std::array<T, static_cast<std::size_t>(LastIndex) + 1> entries_{};
};

}  // namespace veldrim::runtime
