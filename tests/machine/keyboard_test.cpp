/*
 * Checks how key events are sorted into passed keys, swallowed keys and requests, and how passed
 * keystrokes are buffered. DecideKeyEvent makes the choice from the paused flag and the event
 * alone, so a table can cover it. KeyboardState applies such decisions: Handle puts passed presses
 * in the buffer and gathers request bits for others to read. KeyboardBuffer is then tested by
 * itself for order, capacity and clearing.
 */
#include "machine/keyboard.h"

#include <gtest/gtest.h>

namespace veldrim::machine {
namespace {

// The first member says whether the key goes on to the program, the second holds the request bits
// it raises. The two are independent: ctrl+prtsc passes and still raises a request.
constexpr KeyDecision kPass{true, 0};
constexpr KeyDecision kSwallow{false, 0};
// The same bit starts a pause for ctrl+numlock and ends one here, so its meaning depends on
// whether the machine is paused. That is why ctrl+numlock during a pause must raise nothing: the
// bit would resume.
constexpr KeyDecision kSwallowResume{false, kPauseRequest};

TEST(DecideKeyEvent, EveryReservedAndPausedCase) {
  struct Case {
    const char* name;
    bool paused;
    KeyKind kind;
    bool pressed, ctrl, alt;
    KeyDecision expected;
  } const cases[] = {
      // Not paused: the reserved Ctrl combinations.
      {"ctrl+break", false, KeyKind::Break, true, true, false, {false, kBreakRequest}},
      {"ctrl+alt+break", false, KeyKind::Break, true, true, true, kSwallow},
      {"ctrl+numlock", false, KeyKind::NumLock, true, true, false, {false, kPauseRequest}},
      {"ctrl+alt+numlock", false, KeyKind::NumLock, true, true, true, kSwallow},
      {"ctrl+prtsc", false, KeyKind::PrintScreen, true, true, false, {true, kPrinterRequest}},
      {"ctrl+alt+prtsc", false, KeyKind::PrintScreen, true, true, true, {true, kPrinterRequest}},
      // Not paused: everything else passes.
      {"break alone", false, KeyKind::Break, true, false, false, kPass},
      {"numlock alone", false, KeyKind::NumLock, true, false, false, kPass},
      {"prtsc alone", false, KeyKind::PrintScreen, true, false, false, kPass},
      {"ctrl+a", false, KeyKind::Other, true, true, false, kPass},
      {"a", false, KeyKind::Other, true, false, false, kPass},
      {"a released", false, KeyKind::Other, false, false, false, kPass},
      {"alt", false, KeyKind::Alt, true, false, false, kPass},
      // Paused: the reserved combinations.
      {"paused ctrl+break resumes", true, KeyKind::Break, true, true, false, kSwallowResume},
      {"paused ctrl+alt+break", true, KeyKind::Break, true, true, true, kSwallow},
      {"paused ctrl+numlock", true, KeyKind::NumLock, true, true, false, kSwallow},
      {"paused ctrl+alt+numlock", true, KeyKind::NumLock, true, true, true, kSwallow},
      {"paused ctrl+prtsc",
       true,
       KeyKind::PrintScreen,
       true,
       true,
       false,
       {false, kPrinterRequest | kPauseRequest}},
      // Paused: the shift state passes, the locks and Alt are swallowed, the rest resumes.
      {"paused ctrl", true, KeyKind::Ctrl, true, true, false, kPass},
      {"paused ctrl released", true, KeyKind::Ctrl, false, false, false, kPass},
      {"paused left shift", true, KeyKind::LeftShift, true, false, false, kPass},
      {"paused right shift released", true, KeyKind::RightShift, false, false, false, kPass},
      {"paused alt", true, KeyKind::Alt, true, false, false, kSwallow},
      {"paused insert", true, KeyKind::Insert, true, false, false, kSwallow},
      {"paused capslock", true, KeyKind::CapsLock, true, false, false, kSwallow},
      {"paused numlock", true, KeyKind::NumLock, true, false, false, kSwallow},
      {"paused numlock released", true, KeyKind::NumLock, false, true, false, kSwallow},
      {"paused scrolllock", true, KeyKind::ScrollLock, false, false, false, kSwallow},
      {"paused a", true, KeyKind::Other, true, false, false, kSwallowResume},
      {"paused a released", true, KeyKind::Other, false, false, false, kSwallowResume},
      {"paused ctrl+a", true, KeyKind::Other, true, true, false, kSwallowResume},
      {"paused prtsc alone", true, KeyKind::PrintScreen, true, false, false, kSwallowResume},
      {"paused break alone", true, KeyKind::Break, true, false, false, kSwallowResume},
  };
  for (const Case& c : cases) {
    // No keystroke is supplied, as the decision rests on the kind of key, the press and the
    // modifiers.
    const KeyEvent event{c.kind, c.pressed, c.ctrl, c.alt, std::nullopt};
    EXPECT_EQ(DecideKeyEvent(c.paused, event), c.expected) << c.name;
  }
}

TEST(KeyboardState, PassedPressesReachTheBufferOnceAndReleasesNever) {
  KeyboardState keyboard;
  keyboard.Handle({KeyKind::Other, true, false, false, Keystroke{'a', 0x1E}});
  keyboard.Handle({KeyKind::Other, false, false, false, std::nullopt});
  // Ctrl+PrtSc does both things: its keystroke is buffered and its request bit is set.
  keyboard.Handle({KeyKind::PrintScreen, true, true, false, Keystroke{0, 0x72}});
  EXPECT_EQ(keyboard.buffer.Take(), (Keystroke{'a', 0x1E}));
  EXPECT_EQ(keyboard.buffer.Take(), (Keystroke{0, 0x72}));
  // The release in between left no entry, so two takes empty the buffer.
  EXPECT_EQ(keyboard.buffer.Take(), std::nullopt);
  EXPECT_EQ(keyboard.requests.load(), kPrinterRequest);

  keyboard.paused = true;
  // The key that ends a pause is used up by doing so; 'b' must not reach the program.
  keyboard.Handle({KeyKind::Other, true, false, false, Keystroke{'b', 0x30}});
  EXPECT_TRUE(keyboard.buffer.IsEmpty());
  // Requests accumulate by OR. The printer bit from before the pause is still set because nothing
  // in this test has cleared it.
  EXPECT_EQ(keyboard.requests.load(), kPrinterRequest | kPauseRequest);
}

TEST(KeyboardBuffer, HoldsFifteenInOrderAndDropsTheRest) {
  KeyboardBuffer buffer;
  for (int i = 0; i < 20; ++i) {
    // The first fifteen pushes, 'a' to 'o', succeed; the last five, 'p' to 't', are refused and
    // report false.
    EXPECT_EQ(buffer.Push(Keystroke{static_cast<std::uint8_t>('a' + i), 0}), i < 15);
  }
  for (int i = 0; i < 15; ++i) {
    // Taking 'a' first shows that a full buffer turns new keys away and does not overwrite the
    // oldest.
    EXPECT_EQ(buffer.Take()->character, 'a' + i);
  }
  EXPECT_FALSE(buffer.Take());
  // Gives Clear something to remove, since the takes above have already emptied the buffer.
  buffer.Push({'x', 0});
  buffer.Clear();
  EXPECT_TRUE(buffer.IsEmpty());
}

}  // namespace
}  // namespace veldrim::machine
