#pragma once
// The keys typed into a run, kept as a key script, so that a link can reproduce the run as seen.
// Each key is kept with the turn at which it reached the keyboard handler and with its place among
// the run's own scripted keys. A key that changed nothing there is left out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/keyboard/key_script.h"
#include "machine/keyboard.h"

namespace veldrim::host {

class TypedKeys {
 public:
  // Notes an event about to reach the handler of `keyboard` at `turn`, after `scriptDelivered`
  // items of the run's own script.
  void Note(std::int64_t turn, std::size_t scriptDelivered, const machine::KeyEvent& event,
            const machine::KeyboardState& keyboard);

  // The run's script with the typed keys in place: the items in the order they reached the
  // handler, then the script's items still to come. Each typed key is due at the turn at which it
  // came, which is where the script delivers it: before that turn's key poll, after the script's
  // own items of the turn, or at once in a wait for a key.
  std::string Script(const KeyScript& script) const;
  bool IsEmpty() const { return typed_.empty(); }

 private:
  struct Typed {
    std::size_t after;  // script items delivered before it
    ScriptedKey key;
  };
  std::vector<Typed> typed_;
};

}  // namespace veldrim::host
