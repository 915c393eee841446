#pragma once
// Translates a key event, by key position, into what the PC's keyboard handler gets.
// The key event comes from a desktop or a browser keyboard, with the text the user's layout typed
// for it. Positions are USB HID keyboard usages, which SDL's scancodes and the browser's
// KeyboardEvent.code names both stand for. The translation is pure, so that it is tested without a
// window or a page.

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/keyboard/key_usages.h"
#include "machine/keyboard.h"

namespace veldrim::host {

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool leftAlt = false;
  bool rightAlt = false;  // also AltGr (the layout's third level)
  bool numLock = false;   // the lock's state
  // A third-level shift that is not an Alt key (a mode switch). The keystroke takes it as AltGr,
  // but the keyboard handler sees no Alt.
  bool modeSwitch = false;
};

struct PositionKeyInput {
  bool pressed = true;
  std::uint16_t usage = 0;
  // The character the user's layout puts on the key without Shift (lower case for a letter); 0
  // for none (a key that types no character, or a layout not known).
  char32_t layoutCharacter = 0;
  KeyModifiers modifiers;
  std::string_view text;  // the text the press typed, UTF-8; empty for none
};

// Gives the key events for the handler: the event itself, then a press for each further character
// of the text (a composed sequence). The Pause key differs. Some keyboards report it as a press
// only, so its press stands for the whole key: a press gives the press and its release, and a
// release gives nothing.
std::vector<machine::KeyEvent> TranslatePositionKey(const PositionKeyInput& input);

// Presses for text that came with no key press of its own (an input method, a compose sequence).
std::vector<machine::KeyEvent> TranslateText(std::string_view text, bool ctrl, bool alt);

}  // namespace veldrim::host
