/*
 * Feeds scripted keys to the keyboard in order, when due or on demand.
 */
#include "platform/scripted_keys.h"

namespace veldrim::platform {

void ScriptedKeys::BeforePoll(KeyboardState& keyboard) {
  ++polls_;
  while (next_ < script_.keys.size() && script_.keys[next_].turn <= polls_) DeliverNext(keyboard);
}

bool ScriptedKeys::DeliverNext(KeyboardState& keyboard) {
  if (IsUsedUp()) return false;
  // One call delivers all of a key's events, whatever its turn.
  for (const KeyEvent& event : script_.keys[next_].events) keyboard.Handle(event);
  ++next_;
  return true;
}

}  // namespace veldrim::platform
