#include "host/keyboard/pc_keys.h"

#include <array>

#include "host/keyboard/pc_charset.h"

namespace veldrim::host {

namespace {

// The PC scan code of a key of the main block; 0 for any other key.
std::uint8_t MainBlockScanCode(std::uint16_t position) {
  // Indexed by usage, thus in alphabetical order, while scan codes follow the rows of the
  // keyboard: Q has index 16 and gives 0x10.
  static constexpr std::array<std::uint8_t, 26> kLetters{
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (position >= usage::kA && position <= usage::kZ) {
    return kLetters[static_cast<std::size_t>(position - usage::kA)];
  }
  if (position >= usage::k1 && position <= usage::k0) {
    // The digit row is one run in both numberings, with 0 last: 1 gives 0x02 and 0 gives 0x02 + 9
    // = 0x0B.
    return static_cast<std::uint8_t>(0x02 + (position - usage::k1));
  }
  switch (position) {
    case usage::kSpace:
      return 0x39;
    case usage::kMinus:
      return 0x0C;
    case usage::kEquals:
      return 0x0D;
    case usage::kLeftBracket:
      return 0x1A;
    case usage::kRightBracket:
      return 0x1B;
    case usage::kBackslash:
    case usage::kNonUsHash:
      return 0x2B;
    case usage::kSemicolon:
      return 0x27;
    case usage::kApostrophe:
      return 0x28;
    case usage::kGrave:
      return 0x29;
    case usage::kComma:
      return 0x33;
    case usage::kPeriod:
      return 0x34;
    case usage::kSlash:
      return 0x35;
    case usage::kNonUsBackslash:
      return 0x56;
    default:
      return 0;
  }
}

// A key that types an extended keystroke in every shift state, with its scan code for each.
struct ExtendedKey {
  std::uint16_t position;
  // The navigation keys repeat their plain code under Shift; the function keys have a separate
  // one, as F1 with 0x3B and 0x54.
  std::uint8_t plain, shifted, ctrl, alt;
};
constexpr std::array<ExtendedKey, 22> kExtendedKeys{{
    {usage::kF1, 0x3B, 0x54, 0x5E, 0x68},     {usage::kF2, 0x3C, 0x55, 0x5F, 0x69},
    {usage::kF3, 0x3D, 0x56, 0x60, 0x6A},     {usage::kF4, 0x3E, 0x57, 0x61, 0x6B},
    {usage::kF5, 0x3F, 0x58, 0x62, 0x6C},     {usage::kF6, 0x40, 0x59, 0x63, 0x6D},
    {usage::kF7, 0x41, 0x5A, 0x64, 0x6E},     {usage::kF8, 0x42, 0x5B, 0x65, 0x6F},
    {usage::kF9, 0x43, 0x5C, 0x66, 0x70},     {usage::kF10, 0x44, 0x5D, 0x67, 0x71},
    {usage::kF11, 0x85, 0x87, 0x89, 0x8B},    {usage::kF12, 0x86, 0x88, 0x8A, 0x8C},
    {usage::kUp, 0x48, 0x48, 0x8D, 0x98},     {usage::kDown, 0x50, 0x50, 0x91, 0xA0},
    {usage::kLeft, 0x4B, 0x4B, 0x73, 0x9B},   {usage::kRight, 0x4D, 0x4D, 0x74, 0x9D},
    {usage::kHome, 0x47, 0x47, 0x77, 0x97},   {usage::kEnd, 0x4F, 0x4F, 0x75, 0x9F},
    {usage::kPageUp, 0x49, 0x49, 0x84, 0x99}, {usage::kPageDown, 0x51, 0x51, 0x76, 0xA1},
    {usage::kInsert, 0x52, 0x52, 0x92, 0xA2}, {usage::kDelete, 0x53, 0x53, 0x93, 0xA3},
}};

// Gives a pointer into the constant table, or null. Position 0 is in no entry, so the result of
// KeypadNavigation can be passed on without a check.
const ExtendedKey* FindExtended(std::uint16_t position) {
  for (const ExtendedKey& entry : kExtendedKeys) {
    if (entry.position == position) return &entry;
  }
  return nullptr;
}

// The navigation key that a keypad key stands for with NumLock off; 0 for none.
std::uint16_t KeypadNavigation(std::uint16_t position) {
  switch (position) {
    case usage::kKeypad1:
      return usage::kEnd;
    case usage::kKeypad2:
      return usage::kDown;
    case usage::kKeypad3:
      return usage::kPageDown;
    case usage::kKeypad4:
      return usage::kLeft;
    case usage::kKeypad6:
      return usage::kRight;
    case usage::kKeypad7:
      return usage::kHome;
    case usage::kKeypad8:
      return usage::kUp;
    case usage::kKeypad9:
      return usage::kPageUp;
    case usage::kKeypad0:
      return usage::kInsert;
    case usage::kKeypadPeriod:
      return usage::kDelete;
    default:
      return 0;
  }
}

// Finds the scan code whatever NumLock is. A digit borrows the plain code of the navigation key on
// the same keypad key: keypad 7 stands for Home and gives 0x47. Keypad Enter gives 0 here, but
// EditingKey deals with it earlier.
std::uint8_t KeypadScanCode(std::uint16_t position) {
  switch (position) {
    case usage::kKeypadDivide:
      return 0x35;
    case usage::kKeypadMultiply:
      return 0x37;
    case usage::kKeypadMinus:
      return 0x4A;
    case usage::kKeypadPlus:
      return 0x4E;
    case usage::kKeypad5:
      return 0x4C;
    default:
      break;
  }
  const ExtendedKey* entry = FindExtended(KeypadNavigation(position));
  return entry ? entry->plain : 0;
}

// Whether the key is PrtSc. Ctrl+F12 counts as Ctrl+PrtSc too, because desktops often keep
// Ctrl+PrtSc for themselves.
bool IsPrintScreen(std::uint16_t position, const KeyModifiers& modifiers) {
  return position == usage::kPrintScreen ||
         (position == usage::kF12 && modifiers.ctrl && !modifiers.leftAlt && !modifiers.rightAlt);
}

// Relies on the keypad usages being one unbroken run from 0x54 to 0x63.
bool IsKeypad(std::uint16_t position) {
  return position >= usage::kKeypadDivide && position <= usage::kKeypadPeriod;
}

machine::KeyKind KindOf(std::uint16_t position, const KeyModifiers& modifiers) {
  const bool ctrl = modifiers.ctrl;
  const bool numLock = modifiers.numLock;
  // This comes before the switch because Ctrl+F12 would otherwise end up as Other.
  if (IsPrintScreen(position, modifiers)) return machine::KeyKind::PrintScreen;
  switch (position) {
    case usage::kPause:
      return machine::KeyKind::Break;
    case usage::kScrollLock:
      // Ctrl+ScrollLock is the Break of older PC keyboards, while Pause is Break with or without
      // Ctrl.
      return ctrl ? machine::KeyKind::Break : machine::KeyKind::ScrollLock;
    case usage::kNumLock:
      return machine::KeyKind::NumLock;
    case usage::kLeftCtrl:
    case usage::kRightCtrl:
      return machine::KeyKind::Ctrl;
    case usage::kLeftShift:
      return machine::KeyKind::LeftShift;
    case usage::kRightShift:
      return machine::KeyKind::RightShift;
    case usage::kLeftAlt:
    case usage::kRightAlt:
      return machine::KeyKind::Alt;
    case usage::kInsert:
      return machine::KeyKind::Insert;
    case usage::kKeypad0:
      // With NumLock on, keypad 0 is a digit key and must not count as Insert.
      return numLock ? machine::KeyKind::Other : machine::KeyKind::Insert;
    case usage::kCapsLock:
      return machine::KeyKind::CapsLock;
    default:
      return machine::KeyKind::Other;
  }
}

// A character of 0 marks a keystroke that is told apart by its scan code alone.
std::optional<machine::Keystroke> Extended(std::uint8_t scanCode) {
  return machine::Keystroke{0, scanCode};
}

std::optional<machine::Keystroke> Typed(std::uint8_t character, std::uint8_t scanCode) {
  return machine::Keystroke{character, scanCode};
}

// The keystroke of Enter, Esc, Backspace or Tab in each shift state; nothing for any other key.
std::optional<machine::Keystroke> EditingKey(std::uint16_t position, bool shift, bool ctrl,
                                             bool alt) {
  switch (position) {
    case usage::kEnter:
    case usage::kKeypadEnter:
      // Alt wins over Ctrl. Ctrl+Enter types 10, a line feed, in place of 13.
      return alt ? Extended(0x1C) : Typed(ctrl ? 10 : 13, 0x1C);
    case usage::kEscape:
      return alt ? Extended(0x01) : Typed(27, 0x01);
    case usage::kBackspace:
      return alt ? Extended(0x0E) : Typed(ctrl ? 127 : 8, 0x0E);
    case usage::kTab:
      // Alt is tested first, then Ctrl, then Shift, so Ctrl+Shift+Tab gives 0x94 and not 0x0F.
      if (alt) return Extended(0xA5);
      if (ctrl) return Extended(0x94);
      return shift ? Extended(0x0F) : Typed(9, 0x0F);
    default:
      return std::nullopt;
  }
}

// The keystroke of Alt with a key of the main block: the key's scan code as an extended keystroke.
// The digit row, minus and equals have codes of their own.
std::optional<machine::Keystroke> AltKey(std::uint16_t position) {
  if (position >= usage::k1 && position <= usage::k0) {
    // 1 gives 0x78 and 0 gives 0x78 + 9 = 0x81; minus and equals continue the run with 0x82 and
    // 0x83.
    return Extended(static_cast<std::uint8_t>(0x78 + (position - usage::k1)));
  }
  if (position == usage::kMinus) return Extended(0x82);
  if (position == usage::kEquals) return Extended(0x83);
  if (position == usage::kSpace) return Typed(' ', 0x39);
  const std::uint8_t scanCode = MainBlockScanCode(position);
  if (scanCode == 0) return std::nullopt;
  return Extended(scanCode);
}

// The keystroke of Ctrl with a key of the main block, chosen by the character the layout puts on
// the key.
std::optional<machine::Keystroke> CtrlKey(std::uint16_t position, char32_t layoutCharacter) {
  // The scan code comes from the position and the character from the layout. On a French layout
  // the key at the US Q position types 'a', so Ctrl with it gives character 1 with scan code 0x10.
  const std::uint8_t scanCode = MainBlockScanCode(position);
  if (layoutCharacter >= U'a' && layoutCharacter <= U'z') {
    // The letters map to 1 to 26: 'c' gives 3.
    return Typed(static_cast<std::uint8_t>(layoutCharacter - U'a' + 1), scanCode);
  }
  switch (layoutCharacter) {
    case U'[':
      return Typed(27, scanCode);
    case U'\\':
      return Typed(28, scanCode);
    case U']':
      return Typed(29, scanCode);
    // On a US layout 6, minus and 2 carry '^', '_' and '@' under Shift, and Ctrl gives the control
    // codes of those: 30, 31 and 0. The last has character 0, so it goes out as an extended
    // keystroke.
    case U'6':
      return Typed(30, scanCode);
    case U'-':
      return Typed(31, scanCode);
    case U'2':
      return Extended(0x03);
    case U' ':
      return Typed(' ', 0x39);
    default:
      return std::nullopt;
  }
}

// Ignores the case of A to Z, so 'Q' from a key whose layout character is 'q' is the key's own,
// while '@' from the same key is not.
bool IsKeysOwnCharacter(std::uint8_t character, char32_t layoutCharacter) {
  const char32_t lower = character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
  return lower == layoutCharacter;
}

// Chooses the keystroke of a press, or nothing when the key types none. `typed` is the first
// character of the input's text, empty when there is no text or the PC lacks that character.
std::optional<machine::Keystroke> KeystrokeFor(const PositionKeyInput& input,
                                               std::optional<std::uint8_t> typed) {
  const KeyModifiers& mod = input.modifiers;
  const bool shift = mod.shift;
  const bool ctrl = mod.ctrl;
  const bool leftAlt = mod.leftAlt;
  // A mode switch counts as the right Alt here, though TranslatePositionKey leaves it out of the
  // event's Alt flag.
  const bool rightAlt = mod.rightAlt || mod.modeSwitch;
  const bool alt = leftAlt || rightAlt;
  // On layouts with a third level the right Alt (AltGr) types characters other than the key's
  // own; where it types the key's own character it is a plain Alt.
  const bool altGraph = rightAlt && typed && !IsKeysOwnCharacter(*typed, input.layoutCharacter);
  std::uint16_t position = input.usage;

  if (IsPrintScreen(position, mod)) {
    // Returning here keeps Ctrl+F12 from reaching the extended table, where it would give 0x8A
    // instead of 0x72.
    return ctrl ? Extended(0x72) : std::nullopt;
  }
  // Enter, Esc, Backspace and Tab ignore the typed text, and keypad Enter is settled before the
  // keypad step below.
  if (auto keystroke = EditingKey(position, shift, ctrl, alt)) return keystroke;
  if (IsKeypad(position)) {
    // Text from the keypad is taken as it stands: '7' goes out with scan code 0x47. Without text,
    // or with the left Alt held, the key acts as its navigation key.
    if (typed && !leftAlt) return Typed(*typed, KeypadScanCode(position));
    // Keypad 5 and the operators have no navigation key. They become position 0, which matches
    // nothing below and gives no keystroke.
    position = KeypadNavigation(position);
  }
  if (const ExtendedKey* entry = FindExtended(position)) {
    if (alt) return Extended(entry->alt);
    if (ctrl) return Extended(entry->ctrl);
    return Extended(shift ? entry->shifted : entry->plain);
  }
  const std::uint8_t scanCode = MainBlockScanCode(position);
  if (scanCode == 0) return std::nullopt;  // modifiers, locks, keys the PC lacks
  // A layout's third level (AltGr) types characters. Ctrl with text gives a control code instead.
  if (typed && (altGraph || (!alt && !ctrl))) return Typed(*typed, scanCode);
  // The right Alt gets here when it typed nothing or the key's own character. With both Alt and
  // Ctrl held, Alt wins.
  if (alt) return AltKey(position);
  if (ctrl) return CtrlKey(position, input.layoutCharacter);
  return std::nullopt;  // a dead key: the character comes with the next press
}

// The PC character the US layout types on the key; nothing for a key that types none.
std::optional<std::uint8_t> UsCharacterAt(std::uint16_t position, bool shift) {
  const char32_t character =
      shift ? UsLayoutShiftedCharacter(position) : UsLayoutCharacter(position);
  if (character == 0) return std::nullopt;
  return PcCharacterOf(character);
}

// Adds one press per character, without releases. The scan code is 0 because no key position is
// known, and characters outside the PC's set are dropped.
void AppendPresses(std::vector<machine::KeyEvent>& events, std::string_view text, bool ctrl,
                   bool alt) {
  while (!text.empty()) {
    // Each call removes at least one byte, so the loop ends even on malformed text.
    if (const auto character = PcCharacterOf(TakeUtf8Character(text))) {
      events.push_back(machine::KeyEvent{machine::KeyKind::Other, true, ctrl, alt,
                                         machine::Keystroke{*character, 0}});
    }
  }
}

}  // namespace

std::vector<machine::KeyEvent> TranslateText(std::string_view text, bool ctrl, bool alt) {
  std::vector<machine::KeyEvent> events;
  AppendPresses(events, text, ctrl, alt);
  return events;
}

std::vector<machine::KeyEvent> TranslatePositionKey(const PositionKeyInput& input) {
  const bool ctrl = input.modifiers.ctrl;
  const bool alt = input.modifiers.leftAlt || input.modifiers.rightAlt;
  const machine::KeyEvent bare{KindOf(input.usage, input.modifiers), input.pressed, ctrl, alt,
                               std::nullopt};
  const bool pause = input.usage == usage::kPause;
  if (!input.pressed) {
    if (pause) return {};
    return {bare};
  }
  std::string_view rest = input.text;
  std::optional<std::uint8_t> typed;
  if (!rest.empty()) typed = PcCharacterOf(TakeUtf8Character(rest));
  // A character the PC's character set lacks (a letter of another script, the euro sign) would
  // leave the key dead, while on the PC every key types. So such a key types what the US layout has
  // at its position, as the PC's own keyboard did, and so does the layout's character for Ctrl.
  // Text of more characters is a compose sequence's, whose lacking accent stays left out.
  PositionKeyInput byPosition = input;
  if (!typed && !input.text.empty() && rest.empty()) {
    typed = UsCharacterAt(input.usage, input.modifiers.shift);
  }
  if (input.layoutCharacter != 0 && !PcCharacterOf(input.layoutCharacter)) {
    byPosition.layoutCharacter = UsLayoutCharacter(input.usage);
  }

  machine::KeyEvent press = bare;
  press.keystroke = KeystrokeFor(byPosition, typed);
  std::vector<machine::KeyEvent> events{press};
  if (pause) {
    machine::KeyEvent release = bare;
    release.pressed = false;
    events.push_back(release);
  }
  AppendPresses(events, rest, ctrl, alt);
  return events;
}

}  // namespace veldrim::host
