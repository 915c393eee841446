/*
 * Walks the script with one index that only moves forward, passing an item's events to the
 * keyboard in order before counting that item as delivered.
 */
#include "host/keyboard/key_script_feeder.h"

namespace veldrim::host {

void KeyScriptFeeder::BeforeKeyPoll(std::int64_t turn, machine::KeyboardState& keyboard) {
  while (next_ < script_.keys.size() && script_.keys[next_].turn <= turn) DeliverNext(keyboard);
}

bool KeyScriptFeeder::DeliverNext(machine::KeyboardState& keyboard) {
  if (IsUsedUp()) return false;
  for (const machine::KeyEvent& event : script_.keys[next_].events) keyboard.Handle(event);
  ++next_;
  return true;
}

}  // namespace veldrim::host
