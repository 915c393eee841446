/*
 * Gives the physics tests a break check that never fires, a speaker that records requests instead
 * of sounding them, and exact and six-decimal views of a float.
 */
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/speaker.h"
#include "runtime/user_break.h"

namespace veldrim::physics::testing {

// A user-break check with nothing ever pending.
inline const runtime::UserBreakCheck& NoBreak() {
  // Both objects are static because the check is built from this word and returned by reference,
  // so they have to outlive the call.
  static const runtime::RequestWord none{0};
  static const runtime::UserBreakCheck check(
      none, [](void*) {}, nullptr);
  return check;
}

class CountingSpeaker final : public platform::Speaker {
 public:
  void Sound(const platform::ToneRequest& tone, const runtime::UserBreakCheck&) override {
    ++requests;
    last = tone;
  }
  void Silence() override {}
  int requests = 0;
  platform::ToneRequest last;
};

inline std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

inline std::string SixPlaces(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  return text;
}

}  // namespace veldrim::physics::testing
