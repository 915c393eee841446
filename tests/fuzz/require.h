#pragma once
// What a fuzz target asserts: a broken rule stops the run there, so that the fuzzer keeps the
// input.

#include <cstdlib>

namespace veldrim::fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace veldrim::fuzz
