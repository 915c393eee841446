#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "machine/speaker.h"
#include "runtime/break_check.h"

namespace veldrim::testing {

// A user-break check with nothing ever pending.
inline const runtime::BreakCheck& NoBreak() {
  static const runtime::RequestWord none{0};
  static const runtime::BreakCheck check(
      none, [](void*) {}, nullptr);
  return check;
}

class CountingSpeaker final : public machine::Speaker {
 public:
  void Sound(const machine::ToneRequest& tone, const runtime::BreakCheck&) override {
    ++requests;
    last = tone;
  }
  void Silence() override {}
  int requests = 0;
  machine::ToneRequest last;
};

inline std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

inline std::string SixPlaces(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  return text;
}

}  // namespace veldrim::testing
