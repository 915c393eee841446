#pragma once
// BitCast, which reads the bits of a value as another type of the same size, like std::bit_cast.
// It uses the compiler's own builtin, because not every standard library we build with has
// std::bit_cast.

#include <type_traits>

namespace veldrim::runtime {

template <typename To, typename From>
constexpr To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From), "the types must be of one size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

}  // namespace veldrim::runtime
