#pragma once
// Hands a key script to the keyboard handler as the run reaches each item's turn.

#include <cstddef>
#include <cstdint>

#include "host/keyboard/key_script.h"
#include "machine/keyboard.h"
#include "machine/turn_hook.h"

namespace veldrim::host {

// Before the key poll of each turn it delivers the items due by then. When the program waits for a
// key, the next item is delivered at once, whatever its turn.
class KeyScriptFeeder final : public machine::TurnHook {
 public:
  explicit KeyScriptFeeder(KeyScript script) : script_(std::move(script)) {}

  // Delivers the items due by this turn.
  void BeforeKeyPoll(std::int64_t turn, machine::KeyboardState& keyboard) override;
  // Delivers the next item; false when none is left.
  bool DeliverNext(machine::KeyboardState& keyboard);
  bool IsUsedUp() const { return next_ == script_.keys.size(); }
  // The items delivered so far, which are the script's first ones.
  std::size_t delivered() const { return next_; }
  const KeyScript& script() const { return script_; }

 private:
  KeyScript script_;
  std::size_t next_ = 0;
};

}  // namespace veldrim::host
