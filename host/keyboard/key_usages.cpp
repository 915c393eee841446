/*
 * Turns browser key names into key positions, and positions into the characters of a US layout.
 * The functions keep no state: they compute runs of neighbouring usages by offset and search small
 * constant tables for the rest. The shifted character is derived from the unshifted one, so a
 * change to the plain table affects both. Zero means no match throughout.
 */
#include "host/keyboard/key_usages.h"

#include <array>
#include <string_view>

namespace veldrim::host {

namespace {

// The browser's names of the keys that are not letters, digits or function keys.
struct NamedUsage {
  std::string_view code;
  std::uint16_t usage;
};
constexpr std::array<NamedUsage, 44> kNamedUsages{{
    {"Enter", usage::kEnter},
    {"Escape", usage::kEscape},
    {"Backspace", usage::kBackspace},
    {"Tab", usage::kTab},
    {"Space", usage::kSpace},
    {"Minus", usage::kMinus},
    {"Equal", usage::kEquals},
    {"BracketLeft", usage::kLeftBracket},
    {"BracketRight", usage::kRightBracket},
    {"Backslash", usage::kBackslash},
    {"Semicolon", usage::kSemicolon},
    {"Quote", usage::kApostrophe},
    {"Backquote", usage::kGrave},
    {"Comma", usage::kComma},
    {"Period", usage::kPeriod},
    {"Slash", usage::kSlash},
    {"CapsLock", usage::kCapsLock},
    {"PrintScreen", usage::kPrintScreen},
    {"ScrollLock", usage::kScrollLock},
    {"Pause", usage::kPause},
    {"Insert", usage::kInsert},
    {"Home", usage::kHome},
    {"PageUp", usage::kPageUp},
    {"Delete", usage::kDelete},
    {"End", usage::kEnd},
    {"PageDown", usage::kPageDown},
    {"ArrowRight", usage::kRight},
    {"ArrowLeft", usage::kLeft},
    {"ArrowDown", usage::kDown},
    {"ArrowUp", usage::kUp},
    {"NumLock", usage::kNumLock},
    {"NumpadDivide", usage::kKeypadDivide},
    {"NumpadMultiply", usage::kKeypadMultiply},
    {"NumpadSubtract", usage::kKeypadMinus},
    {"NumpadAdd", usage::kKeypadPlus},
    {"NumpadEnter", usage::kKeypadEnter},
    {"NumpadDecimal", usage::kKeypadPeriod},
    {"IntlBackslash", usage::kNonUsBackslash},
    {"ControlLeft", usage::kLeftCtrl},
    {"ShiftLeft", usage::kLeftShift},
    {"AltLeft", usage::kLeftAlt},
    {"ControlRight", usage::kRightCtrl},
    {"ShiftRight", usage::kRightShift},
    {"AltRight", usage::kRightAlt},
}};

// The characters of a US layout's main block, unshifted.
struct UsCharacter {
  std::uint16_t usage;
  char32_t character;
};
// Letters and digits are computed in UsLayoutCharacter and have no entry here. Two positions share
// the backslash, so a character does not identify one key.
constexpr std::array<UsCharacter, 13> kUsCharacters{{
    {usage::kSpace, U' '},
    {usage::kMinus, U'-'},
    {usage::kEquals, U'='},
    {usage::kLeftBracket, U'['},
    {usage::kRightBracket, U']'},
    {usage::kBackslash, U'\\'},
    {usage::kNonUsHash, U'\\'},
    {usage::kSemicolon, U';'},
    {usage::kApostrophe, U'\''},
    {usage::kGrave, U'`'},
    {usage::kComma, U','},
    {usage::kPeriod, U'.'},
    {usage::kSlash, U'/'},
}};

}  // namespace

std::uint16_t UsageOfKeyCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<std::uint16_t>(usage::kA + (code[3] - 'A'));
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    // Usages run from 1 to 9 with 0 after them, so 0 needs its own case. "Digit3" gives 0x1E + 2 =
    // 0x20. The keypad digits below follow the same order.
    return code[5] == '0' ? usage::k0 : static_cast<std::uint16_t>(usage::k1 + (code[5] - '1'));
  }
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') {
    return code[6] == '0' ? usage::kKeypad0
                          : static_cast<std::uint16_t>(usage::kKeypad1 + (code[6] - '1'));
  }
  // At most two characters follow the F, so number cannot pass 99. Returning 0 from this branch
  // skips no table entry, as no name there is an F with one or two characters after it.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int number = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    // "F12" gives 0x3A + 12 - 1 = 0x45, while "F0" and "F13" give 0.
    return number >= 1 && number <= 12 ? static_cast<std::uint16_t>(usage::kF1 + number - 1) : 0;
  }
  for (const NamedUsage& named : kNamedUsages) {
    if (named.code == code) return named.usage;
  }
  return 0;
}

char32_t UsLayoutCharacter(std::uint16_t position) {
  if (position >= usage::kA && position <= usage::kZ) return U'a' + (position - usage::kA);
  // The upper bound is exclusive because k0 comes right after 9 and would otherwise give the
  // character after '9'. Position 0x20 gives '1' + 2 = '3'.
  if (position >= usage::k1 && position < usage::k0) return U'1' + (position - usage::k1);
  if (position == usage::k0) return U'0';
  for (const UsCharacter& entry : kUsCharacters) {
    if (entry.usage == position) return entry.character;
  }
  return 0;
}

char32_t UsLayoutShiftedCharacter(std::uint16_t position) {
  // The two strings are parallel: a character's index in kPlain picks its shifted form in
  // kShifted, so they must keep equal length and order. A semicolon is at index 15 in kPlain, and
  // kShifted has the colon there.
  static constexpr std::u32string_view kPlain = U"1234567890-=[]\\;',./`";
  static constexpr std::u32string_view kShifted = U"!@#$%^&*()_+{}|:\"<>?~";
  const char32_t plain = UsLayoutCharacter(position);
  if (plain >= U'a' && plain <= U'z') return plain - U'a' + U'A';
  const std::size_t at = kPlain.find(plain);
  // A character missing from kPlain, such as the space, is the same with Shift. A key that types
  // nothing stays 0.
  return plain != 0 && at != std::u32string_view::npos ? kShifted[at] : plain;
}

}  // namespace veldrim::host
