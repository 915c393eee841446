/*
 * Runs key code names, layout characters and typed text through the translation by position and
 * checks the keystrokes that come out, each a PC character paired with a scan code. A name gives a
 * usage, and the translation takes the usage with the layout's character, the modifiers and the
 * text. The reserved combinations go one step further, into a KeyboardState, to see which request
 * they raise. The PC's character set, checked last, draws the line between text kept as typed and
 * text replaced by the US key.
 */
#include "host/keyboard/pc_keys.h"

#include <gtest/gtest.h>

#include "host/keyboard/pc_charset.h"

namespace veldrim::host {
namespace {

TEST(PositionKeys, TheBrowsersKeyCodeNames) {
  struct Case {
    const char* code;
    // 0 stands for no key.
    std::uint16_t usage;
  } cases[] = {
      {"KeyA", usage::kA},
      {"KeyZ", usage::kZ},
      {"Digit1", usage::k1},
      {"Digit0", usage::k0},
      {"Numpad1", usage::kKeypad1},
      {"Numpad0", usage::kKeypad0},
      {"F1", usage::kF1},
      {"F12", usage::kF12},
      {"Slash", usage::kSlash},
      {"Pause", usage::kPause},
      {"NumLock", usage::kNumLock},
      {"ScrollLock", usage::kScrollLock},
      {"AltRight", usage::kRightAlt},
      {"IntlBackslash", usage::kNonUsBackslash},
      // Names of keys the PC lacks, and no names at all.
      {"F13", 0},
      {"F0", 0},
      {"MetaLeft", 0},
      {"Keya", 0},
      {"Key", 0},
      {"Unidentified", 0},
      {"", 0},
  };
  // Names must match exactly: F0 and F13 lie just outside F1 to F12, Keya has the wrong case, and
  // Key lacks its letter.
  for (const Case& c : cases) EXPECT_EQ(UsageOfKeyCode(c.code), c.usage) << c.code;
}

TEST(PositionKeys, TheReservedCombinationsReachTheHandler) {
  struct Case {
    const char* what;
    std::uint16_t usage;
    std::uint32_t requests;
  } cases[] = {
      {"ctrl pause", usage::kPause, machine::kBreakRequest},
      {"ctrl scroll lock", usage::kScrollLock, machine::kBreakRequest},
      {"ctrl num lock", usage::kNumLock, machine::kPauseRequest},
      {"ctrl f12", usage::kF12, machine::kPrinterRequest},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a request raised by one cannot satisfy the next.
    machine::KeyboardState keyboard;
    KeyModifiers ctrl;
    ctrl.ctrl = true;
    // With no layout character and no text, the usage and Ctrl alone must select the request. One
    // press can give several events, and the handler gets them in order.
    for (const auto& event : TranslatePositionKey(PositionKeyInput{true, c.usage, 0, ctrl, {}})) {
      keyboard.Handle(event);
    }
    EXPECT_EQ(keyboard.requests.load(), c.requests) << c.what;
  }
}

TEST(PositionKeys, TheQuestionMarkAsTyped) {
  KeyModifiers shift;
  shift.shift = true;
  const auto events = TranslatePositionKey(PositionKeyInput{true, usage::kSlash, U'/', shift, "?"});
  ASSERT_EQ(events.size(), 1u);
  // The character comes from the text, not from the layout's '/', while the scan code 0x35 still
  // comes from the position.
  EXPECT_EQ(events[0].keystroke, (machine::Keystroke{'?', 0x35}));
}

TEST(PositionKeys, ACharacterThePcLacksTypesTheUsKeyAtItsPosition) {
  // Usages of letters follow the alphabet, so kA + 4 is the E key (scan code 0x12) and kA + 16 the
  // Q key (0x10). The digits start at 1, so k1 + 1 is the 2 key, whose US character with Shift is
  // '@'.
  struct Case {
    const char* what;
    int usage;
    char32_t layoutCharacter;
    bool shift, ctrl, rightAlt;
    const char* text;
    machine::Keystroke keystroke;
  } cases[] = {
      {"cyrillic", usage::kA, U'ф', false, false, false, "ф", {'a', 0x1E}},
      {"cyrillic with shift", usage::kA, U'ф', true, false, false, "Ф", {'A', 0x1E}},
      {"hebrew", usage::kA, U'ש', false, false, false, "ש", {'a', 0x1E}},
      {"kana", usage::kSemicolon, U'れ', false, false, false, "れ", {';', 0x27}},
      {"a shifted digit", usage::k1 + 1, U'é', true, false, false, "€", {'@', 0x03}},
      // The right Alt that typed the euro sign is the PC's right Alt: Alt with the key.
      {"altgr euro", usage::kA + 4, U'e', false, false, true, "€", {0, 0x12}},
      {"ctrl with a cyrillic key", usage::kA, U'ф', false, true, false, "", {1, 0x1E}},
      {"ctrl with a cyrillic key and its text",
       usage::kA,
       U'ф',
       false,
       true,
       false,
       "ф",
       {1, 0x1E}},
      // What the PC has stays as typed, whatever the position.
      {"greek alpha, in the PC's set", usage::kA, U'α', false, false, false, "α", {0xE0, 0x1E}},
      {"a moved letter", usage::kA + 16, U'a', false, false, false, "a", {'a', 0x10}},
  };
  for (const Case& c : cases) {
    KeyModifiers modifiers;
    modifiers.shift = c.shift;
    modifiers.ctrl = c.ctrl;
    modifiers.rightAlt = c.rightAlt;
    const auto events = TranslatePositionKey(PositionKeyInput{
        true, static_cast<std::uint16_t>(c.usage), c.layoutCharacter, modifiers, c.text});
    ASSERT_EQ(events.size(), 1u) << c.what;
    EXPECT_EQ(events[0].keystroke, c.keystroke) << c.what;
  }
}

// ASCII keeps its codes and the rest take their places in code page 437. Tab and 0x7F are control
// codes and give no value, just like the euro sign, which the set lacks.
TEST(PcKeys, PcCharacterSet) {
  EXPECT_EQ(PcCharacterOf(U'A'), 'A');
  EXPECT_EQ(PcCharacterOf(U'~'), '~');
  EXPECT_EQ(PcCharacterOf(U'Ç'), 0x80);
  EXPECT_EQ(PcCharacterOf(U'ß'), 0xE1);
  EXPECT_EQ(PcCharacterOf(U'\u00A0'), 0xFF);
  EXPECT_FALSE(PcCharacterOf(U'\t'));
  EXPECT_FALSE(PcCharacterOf(0x7F));
  EXPECT_FALSE(PcCharacterOf(U'€'));
}

}  // namespace
}  // namespace veldrim::host
