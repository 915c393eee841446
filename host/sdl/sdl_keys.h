#pragma once
// Keystroke translation for SDL's key events: the key table by position (host/pc_keys.h), reached
// through SDL's scancodes, keycodes and modifier bits; and the window's own keys. Pure, so that it
// is tested without a window.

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

// The key events for the handler: the event itself; nothing for a release of the Pause key, whose
// press already stood for the whole key (SDL gives it as a press only); the press and its release
// for the Pause key; then a press for each further character of the text (a composed sequence).
std::vector<machine::KeyEvent> TranslateKey(const SdlKeyInput& input);

// Presses for text that came with no key press of its own (an input method, a compose sequence).
std::vector<machine::KeyEvent> TranslateText(std::string_view text, std::uint16_t modifiers);

// Whether a press belongs to the window, not to the machine's keyboard: Alt+Enter and F11 switch
// full screen, as they do in other programs that show an old machine.
bool IsWindowKey(SDL_Scancode scancode, std::uint16_t modifiers);

}  // namespace veldrim::host
