#pragma once
// Stand-ins for the program's collaborators, shared by the tests of every room.

#include "machine/speaker.h"
#include "machine/tone.h"
#include "runtime/break_check.h"

namespace veldrim::testing {

// A break check with nothing ever pending.
inline const runtime::BreakCheck& NoBreak() {
  static const runtime::RequestWord none{0};
  static const runtime::BreakCheck check(
      none, [](void*) {}, nullptr);
  return check;
}

// A break check that always finds something pending, counting the checks that reached the action.
struct CountingCheck {
  runtime::RequestWord pending{1};
  int calls = 0;
  runtime::BreakCheck check{pending, [](void* self) { ++static_cast<CountingCheck*>(self)->calls; },
                            this};
};

// A speaker that sounds nothing and counts what it was asked for.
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

}  // namespace veldrim::testing
