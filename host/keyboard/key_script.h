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
  std::string name;  // the key as the script names it
  std::vector<machine::KeyEvent>
      events;  // a press and its release, or a held modifier around a press
};

struct KeyScript {
  std::vector<ScriptedKey> keys;
};

// The key names that a script understands, for the help text.
std::string_view KeyScriptNames();

// Parses a script into `script`. On a fault it gives false, and `error` says which item and why;
// `errorAt`, when given, is set to where that item begins in `text`, counted from 0.
bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error,
                    std::size_t* errorAt = nullptr);

// Gives the events of one key named in a script: a single printable character, or a name. Gives
// false when the name is unknown.
bool KeyEventsForName(std::string_view name, std::vector<machine::KeyEvent>& events);

// Adds a key press just before the poll of `turn`, after any items of earlier or equal turns.
void AddKeyAtTurn(KeyScript& script, std::int64_t turn, std::string_view name);

// The name of a key whose events, handed to the keyboard handler in the same state, do what
// `event` does there: they add the same requests to those `pending`, and they type a keystroke
// when it does, "?" when it types "?" (the one keystroke the program tells from the others). The
// keystroke's own name where the script has one. Empty when the event changes nothing.
std::string ScriptNameFor(const machine::KeyEvent& event, bool paused, std::uint32_t pending);

// The text of a script, as ParseKeyScript reads it back.
std::string ScriptText(const std::vector<ScriptedKey>& keys);

}  // namespace veldrim::host
