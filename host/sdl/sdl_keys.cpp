#include "host/sdl/sdl_keys.h"

#include "host/keyboard/pc_keys.h"

namespace veldrim::host {

namespace {

// SDL's scancodes are USB HID usages, and a keycode that stands for a character is that character.
PositionKeyInput PositionOf(const SdlKeyInput& input) {
  const std::uint16_t mod = input.modifiers;
  return PositionKeyInput{
      input.pressed, static_cast<std::uint16_t>(input.scancode),
      (input.keycode & SDLK_SCANCODE_MASK) != 0 ? 0 : static_cast<char32_t>(input.keycode),
      KeyModifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_LALT) != 0,
                   (mod & KMOD_RALT) != 0, (mod & KMOD_NUM) != 0, (mod & KMOD_MODE) != 0},
      input.text};
}

}  // namespace

bool IsWindowKey(SDL_Scancode scancode, std::uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // Shift, Ctrl or Alt with F11, and Enter with Ctrl or Shift as well, stay keys of the PC.
  if (scancode == SDL_SCANCODE_F11) return !shift && !ctrl && !alt;
  if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) {
    return alt && !ctrl && !shift;
  }
  return false;
}

std::vector<machine::KeyEvent> TranslateKey(const SdlKeyInput& input) {
  return TranslatePositionKey(PositionOf(input));
}

std::vector<machine::KeyEvent> TranslateText(std::string_view text, std::uint16_t modifiers) {
  return host::TranslateText(text, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0);
}

}  // namespace veldrim::host
