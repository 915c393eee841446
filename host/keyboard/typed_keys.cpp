/*
 * Names key events as they come and merges them into the run's script, placing each by how many
 * script items came before it.
 */
#include "host/keyboard/typed_keys.h"

namespace veldrim::host {

void TypedKeys::Note(std::int64_t turn, std::size_t scriptDelivered, const machine::KeyEvent& event,
                     const machine::KeyboardState& keyboard) {
  // The name is worked out from the keyboard's paused and request state as it stands before the
  // handler gets the event.
  std::string name = ScriptNameFor(event, keyboard.paused.load(std::memory_order_acquire),
                                   keyboard.requests.load(std::memory_order_acquire));
  if (name.empty()) return;
  ScriptedKey key;
  key.turn = turn;
  key.name = std::move(name);
  typed_.push_back({scriptDelivered, std::move(key)});
}

std::string TypedKeys::Script(const KeyScript& script) const {
  std::vector<ScriptedKey> keys;
  keys.reserve(script.keys.size() + typed_.size());
  auto typed = typed_.begin();
  for (std::size_t i = 0; i <= script.keys.size(); ++i) {
    // Keys must have been noted with counts that never fall, since the scan stops at the first
    // larger one. Counts 0 and 2 among three items give typed, s0, s1, typed, s2.
    for (; typed != typed_.end() && typed->after <= i; ++typed) keys.push_back(typed->key);
    if (i < script.keys.size()) keys.push_back(script.keys[i]);
  }
  return ScriptText(keys);
}

}  // namespace veldrim::host
