#pragma once
// Scripted key presses for reproducible runs, written as "TURN:KEY" items separated by commas.
// Each item reaches the keyboard just before the key poll of turn TURN. When the program waits for
// a key, the next item reaches it then, whatever its turn.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"

namespace veldrim::host {

struct ScriptedKey {
  std::int64_t turn = 0;
  std::vector<machine::KeyEvent>
      events;  // a press and its release, or a held modifier around a press
};

struct KeyScript {
  std::vector<ScriptedKey> keys;
};

// The key names that a script understands, for the help text.
std::string_view KeyScriptNames();

// Parses a script into `script`. On a fault it gives false, and `error` says which item and why.
bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error);

// Gives the events of one key named in a script: a single printable character, or a name. Gives
// false when the name is unknown.
bool KeyEventsForName(std::string_view name, std::vector<machine::KeyEvent>& events);

// Adds a key press just before the poll of `turn`, after any items of earlier or equal turns.
void AddKeyAtTurn(KeyScript& script, std::int64_t turn, std::string_view name);

}  // namespace veldrim::host
