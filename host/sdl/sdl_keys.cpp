#include "host/sdl/sdl_keys.h"

#include <array>

#include "host/pc_keys.h"

namespace veldrim::host {

namespace {

// The PC scan code of each key of the main block, by position.
std::uint8_t MainBlockScanCode(SDL_Scancode scancode) {
  static constexpr std::array<std::uint8_t, 26> kLetters{
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return kLetters[static_cast<std::size_t>(scancode - SDL_SCANCODE_A)];
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    return static_cast<std::uint8_t>(0x02 + (scancode - SDL_SCANCODE_1));
  }
  switch (scancode) {
    case SDL_SCANCODE_SPACE:
      return 0x39;
    case SDL_SCANCODE_MINUS:
      return 0x0C;
    case SDL_SCANCODE_EQUALS:
      return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0x1B;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
      return 0x2B;
    case SDL_SCANCODE_SEMICOLON:
      return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
      return 0x28;
    case SDL_SCANCODE_GRAVE:
      return 0x29;
    case SDL_SCANCODE_COMMA:
      return 0x33;
    case SDL_SCANCODE_PERIOD:
      return 0x34;
    case SDL_SCANCODE_SLASH:
      return 0x35;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0x56;
    default:
      return 0;
  }
}

// A key that types an extended keystroke in each shift state.
struct ExtendedKey {
  SDL_Scancode scancode;
  std::uint8_t plain, shifted, ctrl, alt;
};
constexpr std::array<ExtendedKey, 22> kExtendedKeys{{
    {SDL_SCANCODE_F1, 0x3B, 0x54, 0x5E, 0x68},     {SDL_SCANCODE_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDL_SCANCODE_F3, 0x3D, 0x56, 0x60, 0x6A},     {SDL_SCANCODE_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDL_SCANCODE_F5, 0x3F, 0x58, 0x62, 0x6C},     {SDL_SCANCODE_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDL_SCANCODE_F7, 0x41, 0x5A, 0x64, 0x6E},     {SDL_SCANCODE_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDL_SCANCODE_F9, 0x43, 0x5C, 0x66, 0x70},     {SDL_SCANCODE_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDL_SCANCODE_F11, 0x85, 0x87, 0x89, 0x8B},    {SDL_SCANCODE_F12, 0x86, 0x88, 0x8A, 0x8C},
    {SDL_SCANCODE_UP, 0x48, 0x48, 0x8D, 0x98},     {SDL_SCANCODE_DOWN, 0x50, 0x50, 0x91, 0xA0},
    {SDL_SCANCODE_LEFT, 0x4B, 0x4B, 0x73, 0x9B},   {SDL_SCANCODE_RIGHT, 0x4D, 0x4D, 0x74, 0x9D},
    {SDL_SCANCODE_HOME, 0x47, 0x47, 0x77, 0x97},   {SDL_SCANCODE_END, 0x4F, 0x4F, 0x75, 0x9F},
    {SDL_SCANCODE_PAGEUP, 0x49, 0x49, 0x84, 0x99}, {SDL_SCANCODE_PAGEDOWN, 0x51, 0x51, 0x76, 0xA1},
    {SDL_SCANCODE_INSERT, 0x52, 0x52, 0x92, 0xA2}, {SDL_SCANCODE_DELETE, 0x53, 0x53, 0x93, 0xA3},
}};

const ExtendedKey* FindExtended(SDL_Scancode scancode) {
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.scancode == scancode) return &key;
  }
  return nullptr;
}

// The keypad with NumLock off stands for the navigation keys.
SDL_Scancode KeypadNavigation(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_1:
      return SDL_SCANCODE_END;
    case SDL_SCANCODE_KP_2:
      return SDL_SCANCODE_DOWN;
    case SDL_SCANCODE_KP_3:
      return SDL_SCANCODE_PAGEDOWN;
    case SDL_SCANCODE_KP_4:
      return SDL_SCANCODE_LEFT;
    case SDL_SCANCODE_KP_6:
      return SDL_SCANCODE_RIGHT;
    case SDL_SCANCODE_KP_7:
      return SDL_SCANCODE_HOME;
    case SDL_SCANCODE_KP_8:
      return SDL_SCANCODE_UP;
    case SDL_SCANCODE_KP_9:
      return SDL_SCANCODE_PAGEUP;
    case SDL_SCANCODE_KP_0:
      return SDL_SCANCODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD:
      return SDL_SCANCODE_DELETE;
    default:
      return SDL_SCANCODE_UNKNOWN;
  }
}

std::uint8_t KeypadScanCode(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE:
      return 0x35;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_KP_PLUS:
      return 0x4E;
    case SDL_SCANCODE_KP_5:
      return 0x4C;
    default:
      break;
  }
  const ExtendedKey* key = FindExtended(KeypadNavigation(scancode));
  return key ? key->plain : 0;
}

// Ctrl+F12 stands for Ctrl+PrtSc, which desktops often keep for themselves.
bool IsPrintScreen(SDL_Scancode scancode, std::uint16_t modifiers) {
  return scancode == SDL_SCANCODE_PRINTSCREEN ||
         (scancode == SDL_SCANCODE_F12 && (modifiers & KMOD_CTRL) != 0 &&
          (modifiers & KMOD_ALT) == 0);
}

bool IsKeypad(SDL_Scancode scancode) {
  return scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
}

machine::KeyKind KindOf(SDL_Scancode scancode, std::uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  if (IsPrintScreen(scancode, modifiers)) return machine::KeyKind::PrintScreen;
  switch (scancode) {
    case SDL_SCANCODE_PAUSE:
      return machine::KeyKind::Break;
    case SDL_SCANCODE_SCROLLLOCK:
      return ctrl ? machine::KeyKind::Break : machine::KeyKind::ScrollLock;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return machine::KeyKind::NumLock;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return machine::KeyKind::Ctrl;
    case SDL_SCANCODE_LSHIFT:
      return machine::KeyKind::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return machine::KeyKind::RightShift;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return machine::KeyKind::Alt;
    case SDL_SCANCODE_INSERT:
      return machine::KeyKind::Insert;
    case SDL_SCANCODE_KP_0:
      return numLock ? machine::KeyKind::Other : machine::KeyKind::Insert;
    case SDL_SCANCODE_CAPSLOCK:
      return machine::KeyKind::CapsLock;
    default:
      return machine::KeyKind::Other;
  }
}

// Decodes the first character of UTF-8 text and moves past it; 0xFFFD for a malformed one.
char32_t NextCharacter(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || length > text.size()) {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  text.remove_prefix(length);
  return c;
}

std::optional<machine::Keystroke> Extended(std::uint8_t scanCode) {
  return machine::Keystroke{0, scanCode};
}

std::optional<machine::Keystroke> Typed(std::uint8_t character, std::uint8_t scanCode) {
  return machine::Keystroke{character, scanCode};
}

// Enter, Esc, Backspace and Tab in each shift state.
std::optional<machine::Keystroke> EditingKey(SDL_Scancode scancode, bool shift, bool ctrl,
                                             bool alt) {
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return alt ? Extended(0x1C) : Typed(ctrl ? 10 : 13, 0x1C);
    case SDL_SCANCODE_ESCAPE:
      return alt ? Extended(0x01) : Typed(27, 0x01);
    case SDL_SCANCODE_BACKSPACE:
      return alt ? Extended(0x0E) : Typed(ctrl ? 127 : 8, 0x0E);
    case SDL_SCANCODE_TAB:
      if (alt) return Extended(0xA5);
      if (ctrl) return Extended(0x94);
      return shift ? Extended(0x0F) : Typed(9, 0x0F);
    default:
      return std::nullopt;
  }
}

// Alt with a key of the main block: the key's scan code; the digit row has codes of its own.
std::optional<machine::Keystroke> AltKey(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    return Extended(static_cast<std::uint8_t>(0x78 + (scancode - SDL_SCANCODE_1)));
  }
  if (scancode == SDL_SCANCODE_MINUS) return Extended(0x82);
  if (scancode == SDL_SCANCODE_EQUALS) return Extended(0x83);
  if (scancode == SDL_SCANCODE_SPACE) return Typed(' ', 0x39);
  const std::uint8_t scanCode = MainBlockScanCode(scancode);
  if (scanCode == 0) return std::nullopt;
  return Extended(scanCode);
}

// Ctrl with a key of the main block, by the character the layout puts on it.
std::optional<machine::Keystroke> CtrlKey(SDL_Scancode scancode, SDL_Keycode keycode) {
  const std::uint8_t scanCode = MainBlockScanCode(scancode);
  if (keycode >= SDLK_a && keycode <= SDLK_z) {
    return Typed(static_cast<std::uint8_t>(keycode - SDLK_a + 1), scanCode);
  }
  switch (keycode) {
    case SDLK_LEFTBRACKET:
      return Typed(27, scanCode);
    case SDLK_BACKSLASH:
      return Typed(28, scanCode);
    case SDLK_RIGHTBRACKET:
      return Typed(29, scanCode);
    case SDLK_6:
      return Typed(30, scanCode);
    case SDLK_MINUS:
      return Typed(31, scanCode);
    case SDLK_2:
      return Extended(0x03);
    case SDLK_SPACE:
      return Typed(' ', 0x39);
    default:
      return std::nullopt;
  }
}

bool IsKeysOwnCharacter(std::uint8_t character, SDL_Keycode keycode) {
  const int lower = character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
  return lower == keycode;
}

std::optional<machine::Keystroke> KeystrokeFor(const SdlKeyInput& input,
                                               std::optional<std::uint8_t> typed) {
  const std::uint16_t mod = input.modifiers;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool leftAlt = (mod & KMOD_LALT) != 0;
  const bool rightAlt = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  const bool alt = leftAlt || rightAlt;
  // On layouts with a third level the right Alt (AltGr) types characters other than the key's
  // own; where it types the key's own character it is a plain Alt.
  const bool altGraph = rightAlt && typed && !IsKeysOwnCharacter(*typed, input.keycode);
  SDL_Scancode scancode = input.scancode;

  if (IsPrintScreen(scancode, mod)) {
    return ctrl ? Extended(0x72) : std::nullopt;
  }
  if (auto key = EditingKey(scancode, shift, ctrl, alt)) return key;
  if (IsKeypad(scancode)) {
    if (typed && !leftAlt) return Typed(*typed, KeypadScanCode(scancode));
    scancode = KeypadNavigation(scancode);
  }
  if (const ExtendedKey* key = FindExtended(scancode)) {
    if (alt) return Extended(key->alt);
    if (ctrl) return Extended(key->ctrl);
    return Extended(shift ? key->shifted : key->plain);
  }
  const std::uint8_t scanCode = MainBlockScanCode(scancode);
  if (scanCode == 0) return std::nullopt;  // modifiers, locks, keys the PC lacks
  // A layout's third level (AltGr) types characters; Ctrl with text is a control code instead.
  if (typed && (altGraph || (!alt && !ctrl))) return Typed(*typed, scanCode);
  if (alt) return AltKey(scancode);
  if (ctrl) return CtrlKey(scancode, input.keycode);
  return std::nullopt;  // a dead key: the character comes with the next press
}

void AppendPresses(std::vector<machine::KeyEvent>& events, std::string_view text, bool ctrl,
                   bool alt) {
  while (!text.empty()) {
    if (const auto character = PcCharacter(NextCharacter(text))) {
      events.push_back(machine::KeyEvent{machine::KeyKind::Other, true, ctrl, alt,
                                         machine::Keystroke{*character, 0}});
    }
  }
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

std::optional<std::uint8_t> PcCharacter(char32_t character) {
  return PcCharacterOf(character);
}

std::vector<machine::KeyEvent> TranslateKey(const SdlKeyInput& input) {
  const bool ctrl = (input.modifiers & KMOD_CTRL) != 0;
  const bool alt = (input.modifiers & KMOD_ALT) != 0;
  const machine::KeyEvent bare{KindOf(input.scancode, input.modifiers), input.pressed, ctrl, alt,
                               std::nullopt};
  const bool pause = input.scancode == SDL_SCANCODE_PAUSE;
  if (!input.pressed) {
    if (pause) return {};
    return {bare};
  }
  std::string_view rest = input.text;
  std::optional<std::uint8_t> typed;
  if (!rest.empty()) typed = PcCharacter(NextCharacter(rest));

  machine::KeyEvent press = bare;
  press.keystroke = KeystrokeFor(input, typed);
  std::vector<machine::KeyEvent> events{press};
  if (pause) {
    machine::KeyEvent release = bare;
    release.pressed = false;
    events.push_back(release);
  }
  AppendPresses(events, rest, ctrl, alt);
  return events;
}

std::vector<machine::KeyEvent> TranslateText(std::string_view text, std::uint16_t modifiers) {
  std::vector<machine::KeyEvent> events;
  AppendPresses(events, text, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0);
  return events;
}

}  // namespace veldrim::host
