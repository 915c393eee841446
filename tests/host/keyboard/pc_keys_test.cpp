/*
 * Checks the way from a physical key to the PC keyboard: browser key-code names become usage
 * numbers, a usage with modifiers becomes key events, and Unicode characters become PC character
 * codes. The reserved combinations are followed one step further, into the keyboard handler,
 * because the request it sets is what matters there.
 */
#include "host/keyboard/pc_keys.h"

#include <gtest/gtest.h>

#include "host/keyboard/pc_charset.h"

namespace veldrim::host {
namespace {

TEST(PositionKeys, TheBrowsersKeyCodeNames) {
  // A usage of 0 means no key. Names must match exactly, case included, so "Keya" gives 0, as do
  // F0 and F13 on either side of the valid range.
  struct Case {
    const char* code;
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
    machine::KeyboardState keyboard;
    KeyModifiers ctrl;
    ctrl.ctrl = true;
    // All events of the translation go to the handler, and the comparison below is exact, so a
    // stray extra request would fail too.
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
  // The keystroke pairs the typed character with the scan code of the slash key, 0x35; the held
  // Shift adds no event of its own.
  EXPECT_EQ(events[0].keystroke, (machine::Keystroke{'?', 0x35}));
}

// The expected codes are those of code page 437. Control characters and the euro sign, which it
// lacks, give no value rather than a substitute.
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
