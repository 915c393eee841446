/*
 * Translates SDL key events into the PC's key events and checks their kind, their flags and the
 * keystroke they carry. One loop runs a table of single presses that each give one event. The
 * tests after it take what the table cannot show: releases, the Pause key and text of several
 * characters. Where the effect counts, the events go on into a KeyboardState in their order, and
 * its requests and buffer are checked. The last test decides which keys the window keeps for
 * itself.
 */
#include "host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldrim::host {
namespace {

// A row of the table: the parts of one SDL key press, then the event expected from it. Rows that
// leave out the kind expect Other, so only keys with a kind of their own name one.
struct PressCase {
  const char* what;
  // The position of the key, which gives the scan code of the keystroke: the Q key gives 0x10 even
  // where the layout puts 'a' on it.
  SDL_Scancode scancode;
  // The layout's name for the key. With Ctrl held it picks the control code: z on the Y position
  // gives 26, the code of Ctrl+Z, with the scan code 0x15 of the Y key.
  SDL_Keycode keycode;
  // The modifier bits SDL reports with the press. They can include the key's own bit, as
  // KMOD_LSHIFT does in the row for the left Shift.
  std::uint16_t modifiers;
  // The text of the press in UTF-8, empty if it types none. Under the right Alt it decides what
  // that key means: '@' on Q differs from the key's own character, so it is an AltGr character and
  // stays; 'x' on X is the key's own, so the press is Alt+X and gives character 0 with scan code
  // 0x2D.
  const char* text;
  // Empty if the press puts nothing in the buffer. That is not the same as character 0, which
  // marks an extended keystroke known by its code alone. Modifiers can change that code: F1 gives
  // 0x3B, but Shift+F1 gives 0x54.
  std::optional<machine::Keystroke> keystroke;
  machine::KeyKind kind = machine::KeyKind::Other;
};

// One press each: what lands in the buffer, and how the handler sees the key.
const PressCase kPresses[] = {
    {"letter", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", machine::Keystroke{'a', 0x1E}},
    {"shifted letter", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", machine::Keystroke{'A', 0x1E}},
    {"question mark on a US layout", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LSHIFT, "?",
     machine::Keystroke{'?', 0x35}},
    {"question mark where the layout puts it on the minus key", SDL_SCANCODE_MINUS, SDLK_MINUS,
     KMOD_LSHIFT, "?", machine::Keystroke{'?', 0x0C}},
    {"a layout's letter on another position", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, "a",
     machine::Keystroke{'a', 0x10}},
    {"AltGr character", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@", machine::Keystroke{'@', 0x10}},
    {"accented character", SDL_SCANCODE_2, SDLK_2, KMOD_NONE, "\xC3\xA9",
     machine::Keystroke{0x82, 0x03}},
    // A character the PC lacks types the US layout's key at that position.
    {"character the PC lacks", SDL_SCANCODE_E, SDLK_e, KMOD_NONE, "\xE2\x82\xAC",
     machine::Keystroke{'e', 0x12}},
    {"dead key", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, KMOD_NONE, "", std::nullopt},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ", machine::Keystroke{' ', 0x39}},
    {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "", machine::Keystroke{13, 0x1C}},
    {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, "",
     machine::Keystroke{13, 0x1C}},
    {"esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, "", machine::Keystroke{27, 0x01}},
    {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, "",
     machine::Keystroke{8, 0x0E}},
    {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, "", machine::Keystroke{9, 0x0F}},
    {"shift tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, "", machine::Keystroke{0, 0x0F}},
    {"ctrl a", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, "", machine::Keystroke{1, 0x1E}},
    {"ctrl z on a layout that swaps z and y", SDL_SCANCODE_Y, SDLK_z, KMOD_RCTRL, "",
     machine::Keystroke{26, 0x15}},
    {"ctrl with the text of the digit", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, "1", std::nullopt},
    {"alt letter", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, "x", machine::Keystroke{0, 0x2D}},
    {"right alt on a layout without AltGr", SDL_SCANCODE_X, SDLK_x, KMOD_RALT, "x",
     machine::Keystroke{0, 0x2D}},
    {"a mode switch typing the key's own character: an Alt to the keystroke, not to the handler",
     SDL_SCANCODE_X, SDLK_x, KMOD_MODE, "x", machine::Keystroke{0, 0x2D}},
    {"alt digit", SDL_SCANCODE_3, SDLK_3, KMOD_LALT, "3", machine::Keystroke{0, 0x7A}},
    {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, "", machine::Keystroke{0, 0x48}},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, "", machine::Keystroke{0, 0x50}},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, "", machine::Keystroke{0, 0x4B}},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, "", machine::Keystroke{0, 0x4D}},
    {"home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, "", machine::Keystroke{0, 0x47}},
    {"end", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, "", machine::Keystroke{0, 0x4F}},
    {"page up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, "", machine::Keystroke{0, 0x49}},
    {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, "", machine::Keystroke{0, 0x51}},
    {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, "", machine::Keystroke{0, 0x53}},
    {"insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, "", machine::Keystroke{0, 0x52},
     machine::KeyKind::Insert},
    {"f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, "", machine::Keystroke{0, 0x3B}},
    {"f10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, "", machine::Keystroke{0, 0x44}},
    {"f11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, "", machine::Keystroke{0, 0x85}},
    {"f12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, "", machine::Keystroke{0, 0x86}},
    {"shift f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT, "", machine::Keystroke{0, 0x54}},
    {"alt f4", SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, "", machine::Keystroke{0, 0x6B}},
    {"ctrl left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, "", machine::Keystroke{0, 0x73}},
    {"keypad digit with NumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8",
     machine::Keystroke{'8', 0x48}},
    {"keypad without NumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, "",
     machine::Keystroke{0, 0x48}},
    {"keypad insert", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, "", machine::Keystroke{0, 0x52},
     machine::KeyKind::Insert},
    {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, "", std::nullopt,
     machine::KeyKind::LeftShift},
    {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, "", std::nullopt,
     machine::KeyKind::RightShift},
    {"ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, "", std::nullopt, machine::KeyKind::Ctrl},
    {"alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, "", std::nullopt, machine::KeyKind::Alt},
    {"caps lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS, "", std::nullopt,
     machine::KeyKind::CapsLock},
    {"num lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE, "", std::nullopt,
     machine::KeyKind::NumLock},
    {"scroll lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_NONE, "", std::nullopt,
     machine::KeyKind::ScrollLock},
    {"ctrl scroll lock stands for ctrl break", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_LCTRL,
     "", std::nullopt, machine::KeyKind::Break},
    {"print screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, "", std::nullopt,
     machine::KeyKind::PrintScreen},
    {"ctrl print screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LCTRL, "",
     machine::Keystroke{0, 0x72}, machine::KeyKind::PrintScreen},
    {"ctrl f12 stands for ctrl print screen", SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL, "",
     machine::Keystroke{0, 0x72}, machine::KeyKind::PrintScreen},
    {"right ctrl shift f12 likewise", SDL_SCANCODE_F12, SDLK_F12, KMOD_RCTRL | KMOD_LSHIFT, "",
     machine::Keystroke{0, 0x72}, machine::KeyKind::PrintScreen},
    {"ctrl alt f12 stays alt f12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL | KMOD_LALT, "",
     machine::Keystroke{0, 0x8C}},
    {"ctrl f11 stays ctrl f11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, "",
     machine::Keystroke{0, 0x89}},
};

// The rows where the inputs disagree matter most. Ctrl+1 types nothing even though its text is
// "1", since Ctrl outranks the text. Ctrl+F12 takes the code 0x72 of Ctrl+PrintScreen, with or
// without Shift, but adding Alt brings back the 0x8C of Alt+F12.
TEST(SdlKeys, EachPressTypesWhatThePcKeyboardTypes) {
  for (const PressCase& press : kPresses) {
    // Names the row in each failure below, where the values alone would not tell which press went
    // wrong.
    SCOPED_TRACE(press.what);
    const auto events =
        TranslateKey(SdlKeyInput{true, press.scancode, press.keycode, press.modifiers, press.text});
    // The checks below index the first event, so a wrong count has to end the test here.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].pressed);
    EXPECT_EQ(events[0].kind, press.kind);
    EXPECT_EQ(events[0].keystroke, press.keystroke);
    // KMOD_CTRL joins the left and right bits, so either Ctrl sets the flag.
    EXPECT_EQ(events[0].ctrl, (press.modifiers & KMOD_CTRL) != 0);
    // KMOD_MODE is not part of KMOD_ALT, so the mode switch row expects false here although its
    // keystroke is that of Alt+X. The AltGr row expects true although it types '@'.
    EXPECT_EQ(events[0].alt, (press.modifiers & KMOD_ALT) != 0);
  }
}

TEST(SdlKeys, ReleasesTypeNothingButKeepTheirKind) {
  // The Shift bit is already gone when the key comes up, so the kind has to come from the
  // scancode.
  const auto shift =
      TranslateKey(SdlKeyInput{false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, {}});
  ASSERT_EQ(shift.size(), 1u);
  EXPECT_FALSE(shift[0].pressed);
  EXPECT_EQ(shift[0].kind, machine::KeyKind::LeftShift);
  EXPECT_FALSE(shift[0].keystroke);

  // A release still gives its one event, but without a keystroke, or each letter would be typed
  // twice.
  const auto letter = TranslateKey(SdlKeyInput{false, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, {}});
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_FALSE(letter[0].keystroke);
}

TEST(SdlKeys, ThePauseKeyIsAWholeKeyOnItsPress) {
  // A PC's Pause key sends its press and release codes together when it goes down and nothing when
  // it comes up. So the press gives both events, and SDL's own release gives none.
  const auto press =
      TranslateKey(SdlKeyInput{true, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, {}});
  ASSERT_EQ(press.size(), 2u);
  EXPECT_EQ(press[0].kind, machine::KeyKind::Break);
  EXPECT_TRUE(press[0].pressed);
  EXPECT_TRUE(press[0].ctrl);
  EXPECT_EQ(press[1].kind, machine::KeyKind::Break);
  EXPECT_FALSE(press[1].pressed);
  EXPECT_TRUE(
      TranslateKey(SdlKeyInput{false, SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, {}}).empty());

  // Through the handler: Ctrl+Break is a break request and types nothing.
  machine::KeyboardState keyboard;
  // Both halves go through the handler, so the release must neither withdraw the request nor add
  // another.
  for (const machine::KeyEvent& event : press) keyboard.Handle(event);
  EXPECT_EQ(keyboard.requests.load(), machine::kBreakRequest);
  EXPECT_TRUE(keyboard.buffer.IsEmpty());
}

// Scroll Lock gives one event on its press and Pause gives two, so the count stays open and only
// the first event, the press, is checked in detail.
TEST(SdlKeys, CtrlScrollLockAndCtrlPauseAreBreaksThatTypeNothing) {
  for (const SDL_Scancode scancode : {SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_PAUSE}) {
    SCOPED_TRACE(SDL_GetScancodeName(scancode));
    const auto events =
        TranslateKey(SdlKeyInput{true, scancode, SDL_GetKeyFromScancode(scancode), KMOD_LCTRL, {}});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, machine::KeyKind::Break);
    EXPECT_TRUE(events[0].pressed);
    EXPECT_TRUE(events[0].ctrl);
    EXPECT_FALSE(events[0].keystroke);
    // New for each key, so that the second cannot pass on the request of the first.
    machine::KeyboardState keyboard;
    for (const machine::KeyEvent& event : events) keyboard.Handle(event);
    EXPECT_EQ(keyboard.requests.load(), machine::kBreakRequest);
    EXPECT_TRUE(keyboard.buffer.IsEmpty());
  }
}

TEST(SdlKeys, CtrlF12SwitchesThePrinterAndTypesWhatCtrlPrtScTypes) {
  machine::KeyboardState keyboard;
  for (const machine::KeyEvent& event :
       TranslateKey(SdlKeyInput{true, SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL, {}})) {
    keyboard.Handle(event);
  }
  EXPECT_EQ(keyboard.requests.load(), machine::kPrinterRequest);
  // Unlike Ctrl+Break, this press does two things: it raises the request and also leaves a
  // keystroke for the program to read.
  EXPECT_EQ(keyboard.buffer.Take(), (machine::Keystroke{0, 0x72}));
}

// The first text is an acute accent and an e. Its literal is in two pieces because e is a hex
// digit and would otherwise be read as part of the escape before it.
TEST(SdlKeys, TextOfSeveralCharactersTypesEachInTurn) {
  // A compose sequence that did not combine: an accent the PC lacks, then the letter.
  const auto events = TranslateKey(SdlKeyInput{true, SDL_SCANCODE_E, SDLK_e, KMOD_NONE,
                                               "\xC2\xB4"
                                               "e"});
  ASSERT_EQ(events.size(), 2u);
  // The accent keeps its place as an event without a keystroke. The US key does not stand in for
  // it, as it does for a lone character the PC lacks: that would type the e twice.
  EXPECT_FALSE(events[0].keystroke);
  // The scan code is 0, where a press of E that types a single e would give 0x12.
  EXPECT_EQ(events[1].keystroke, (machine::Keystroke{'e', 0}));

  // Text that comes without a key has no position, so its scan codes are 0 as well. Three bytes
  // make two characters here, the second being 0xA4 in the PC's set.
  const auto typed = TranslateText("n\xC3\xB1", KMOD_NONE);
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0].keystroke, (machine::Keystroke{'n', 0}));
  EXPECT_EQ(typed[1].keystroke, (machine::Keystroke{0xA4, 0}));
}

// F11 is the window's only without Shift, Ctrl and Alt. Either Enter key is the window's with Alt,
// left or right, and no other modifier but the locks. One modifier more leaves the key to the PC,
// where Ctrl+F11, for example, types the extended code 0x89.
TEST(SdlKeys, TheWindowKeepsAltEnterAndPlainF11) {
  struct Case {
    SDL_Scancode scancode;
    std::uint16_t modifiers;
    // True if the window keeps the key, false if it goes on to the PC.
    bool window;
  };
  for (const Case& c : std::vector<Case>{
           {SDL_SCANCODE_F11, KMOD_NONE, true},
           {SDL_SCANCODE_F11, KMOD_NUM | KMOD_CAPS, true},  // the locks are not modifiers here
           {SDL_SCANCODE_RETURN, KMOD_LALT, true},
           {SDL_SCANCODE_RETURN, KMOD_RALT, true},
           {SDL_SCANCODE_KP_ENTER, KMOD_LALT, true},
           // Keys of the PC, with extended keystrokes of their own.
           {SDL_SCANCODE_F11, KMOD_LSHIFT, false},
           {SDL_SCANCODE_F11, KMOD_LCTRL, false},
           {SDL_SCANCODE_F11, KMOD_LALT, false},
           {SDL_SCANCODE_RETURN, KMOD_NONE, false},
           {SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL, false},
           {SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LSHIFT, false},
           {SDL_SCANCODE_F12, KMOD_NONE, false},
       }) {
    EXPECT_EQ(IsWindowKey(c.scancode, c.modifiers), c.window)
        << SDL_GetScancodeName(c.scancode) << " with modifiers " << c.modifiers;
  }
}

}  // namespace
}  // namespace veldrim::host
