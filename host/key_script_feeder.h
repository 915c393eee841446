#pragma once
// Feeds a key script to the keyboard handler: before the key poll of each turn the items due by
// then, and, when the program waits for a key, the next item whatever its turn.

#include <cstddef>
#include <cstdint>

#include "host/key_script.h"
#include "machine/keyboard.h"
#include "machine/turn_hook.h"

namespace veldrim::host {

class KeyScriptFeeder final : public machine::TurnHook {
 public:
  explicit KeyScriptFeeder(KeyScript script) : script_(std::move(script)) {}

  // Call just before each key poll: counts the turn and delivers the items due.
  void BeforeKeyPoll(machine::KeyboardState& keyboard) override;
  // Delivers the next item; false when none is left.
  bool DeliverNext(machine::KeyboardState& keyboard);
  bool IsUsedUp() const { return next_ == script_.keys.size(); }
  std::int64_t polls() const { return polls_; }

 private:
  KeyScript script_;
  std::size_t next_ = 0;
  std::int64_t polls_ = 0;
};

}  // namespace veldrim::host
