#pragma once
// Keystroke translation for SDL's key events, and the keys that the window keeps for itself.
// SDL's scancodes, keycodes and modifier bits lead to the key table by position
// (host/keyboard/pc_keys.h). The code is pure, so that it is tested without a window.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"

namespace veldrim::host {

struct SdlKeyInput {
  bool pressed = true;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  std::uint16_t modifiers = KMOD_NONE;
  std::string_view text;  // the text input that came with this press, UTF-8; empty for none
};

// Gives the key events for the handler: the event itself, then a press for each further character
// of the text (a composed sequence). The Pause key differs. SDL gives it as a press only, so its
// press stands for the whole key: a press gives the press and its release, and a release gives
// nothing.
std::vector<machine::KeyEvent> TranslateKey(const SdlKeyInput& input);

// Presses for text that came with no key press of its own (an input method, a compose sequence).
std::vector<machine::KeyEvent> TranslateText(std::string_view text, std::uint16_t modifiers);

// Whether a press belongs to the window rather than to the machine's keyboard. Alt+Enter and F11
// switch full screen, as they do in other programs that show an old machine.
bool IsWindowKey(SDL_Scancode scancode, std::uint16_t modifiers);

}  // namespace veldrim::host
