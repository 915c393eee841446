#include "machine/keyboard.h"

#include <gtest/gtest.h>

namespace veldrim::machine {
namespace {

constexpr KeyDecision Pass{true, 0};
constexpr KeyDecision Swallow{false, 0};
constexpr KeyDecision SwallowResume{false, kPauseRequest};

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
      {"ctrl+alt+break", false, KeyKind::Break, true, true, true, Swallow},
      {"ctrl+numlock", false, KeyKind::NumLock, true, true, false, {false, kPauseRequest}},
      {"ctrl+alt+numlock", false, KeyKind::NumLock, true, true, true, Swallow},
      {"ctrl+prtsc", false, KeyKind::PrintScreen, true, true, false, {true, kPrinterRequest}},
      {"ctrl+alt+prtsc", false, KeyKind::PrintScreen, true, true, true, {true, kPrinterRequest}},
      // Not paused: everything else passes.
      {"break alone", false, KeyKind::Break, true, false, false, Pass},
      {"numlock alone", false, KeyKind::NumLock, true, false, false, Pass},
      {"prtsc alone", false, KeyKind::PrintScreen, true, false, false, Pass},
      {"ctrl+a", false, KeyKind::Other, true, true, false, Pass},
      {"a", false, KeyKind::Other, true, false, false, Pass},
      {"a released", false, KeyKind::Other, false, false, false, Pass},
      {"alt", false, KeyKind::Alt, true, false, false, Pass},
      // Paused: the reserved combinations.
      {"paused ctrl+break resumes", true, KeyKind::Break, true, true, false, SwallowResume},
      {"paused ctrl+alt+break", true, KeyKind::Break, true, true, true, Swallow},
      {"paused ctrl+numlock", true, KeyKind::NumLock, true, true, false, Swallow},
      {"paused ctrl+alt+numlock", true, KeyKind::NumLock, true, true, true, Swallow},
      {"paused ctrl+prtsc",
       true,
       KeyKind::PrintScreen,
       true,
       true,
       false,
       {false, kPrinterRequest | kPauseRequest}},
      // Paused: the shift state passes, the locks and Alt are swallowed, the rest resumes.
      {"paused ctrl", true, KeyKind::Ctrl, true, true, false, Pass},
      {"paused ctrl released", true, KeyKind::Ctrl, false, false, false, Pass},
      {"paused left shift", true, KeyKind::LeftShift, true, false, false, Pass},
      {"paused right shift released", true, KeyKind::RightShift, false, false, false, Pass},
      {"paused alt", true, KeyKind::Alt, true, false, false, Swallow},
      {"paused insert", true, KeyKind::Insert, true, false, false, Swallow},
      {"paused capslock", true, KeyKind::CapsLock, true, false, false, Swallow},
      {"paused numlock", true, KeyKind::NumLock, true, false, false, Swallow},
      {"paused numlock released", true, KeyKind::NumLock, false, true, false, Swallow},
      {"paused scrolllock", true, KeyKind::ScrollLock, false, false, false, Swallow},
      {"paused a", true, KeyKind::Other, true, false, false, SwallowResume},
      {"paused a released", true, KeyKind::Other, false, false, false, SwallowResume},
      {"paused ctrl+a", true, KeyKind::Other, true, true, false, SwallowResume},
      {"paused prtsc alone", true, KeyKind::PrintScreen, true, false, false, SwallowResume},
      {"paused break alone", true, KeyKind::Break, true, false, false, SwallowResume},
  };
  for (const Case& c : cases) {
    const KeyEvent event{c.kind, c.pressed, c.ctrl, c.alt, std::nullopt};
    EXPECT_EQ(DecideKeyEvent(c.paused, event), c.expected) << c.name;
  }
}

TEST(KeyboardState, PassedPressesReachTheBufferOnceAndReleasesNever) {
  KeyboardState keyboard;
  keyboard.Handle({KeyKind::Other, true, false, false, Keystroke{'a', 0x1E}});
  keyboard.Handle({KeyKind::Other, false, false, false, std::nullopt});
  keyboard.Handle({KeyKind::PrintScreen, true, true, false, Keystroke{0, 0x72}});
  EXPECT_EQ(keyboard.buffer.Take(), (Keystroke{'a', 0x1E}));
  EXPECT_EQ(keyboard.buffer.Take(), (Keystroke{0, 0x72}));
  EXPECT_EQ(keyboard.buffer.Take(), std::nullopt);
  EXPECT_EQ(keyboard.requests.load(), kPrinterRequest);

  keyboard.paused = true;
  keyboard.Handle({KeyKind::Other, true, false, false, Keystroke{'b', 0x30}});
  EXPECT_TRUE(keyboard.buffer.IsEmpty());
  EXPECT_EQ(keyboard.requests.load(), kPrinterRequest | kPauseRequest);
}

TEST(KeyboardBuffer, HoldsFifteenInOrderAndDropsTheRest) {
  KeyboardBuffer buffer;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(buffer.Push(Keystroke{static_cast<std::uint8_t>('a' + i), 0}), i < 15);
  }
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(buffer.Take()->character, 'a' + i);
  }
  EXPECT_FALSE(buffer.Take());
  buffer.Push({'x', 0});
  buffer.Clear();
  EXPECT_TRUE(buffer.IsEmpty());
}

}  // namespace
}  // namespace veldrim::machine
