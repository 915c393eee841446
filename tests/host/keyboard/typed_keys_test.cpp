#include "host/keyboard/typed_keys.h"

#include <gtest/gtest.h>

#include "host/keyboard/key_script_feeder.h"

namespace veldrim::host {
namespace {

machine::KeyEvent Press(char c, std::uint8_t scanCode) {
  return {machine::KeyKind::Other, true, false, false,
          machine::Keystroke{static_cast<std::uint8_t>(c), scanCode}};
}

TEST(TypedKeys, TypedKeysTakeTheirPlaceAmongTheScriptsOwn) {
  KeyScript script;
  std::string error;
  // The pause at 100 and the key that ends it, which a wait delivers long before its turn.
  ASSERT_TRUE(ParseKeyScript("100:ctrl+numlock,5000:a,9000:?", script, error));
  KeyScriptFeeder feeder(script);
  machine::KeyboardState keyboard;
  TypedKeys typed;
  EXPECT_TRUE(typed.IsEmpty());
  const auto type = [&](std::int64_t turn, const machine::KeyEvent& event) {
    typed.Note(turn, feeder.delivered(), event, keyboard);
    keyboard.Handle(event);
  };
  type(40, Press('x', 0x2D));
  keyboard.buffer.Clear();
  feeder.BeforeKeyPoll(100, keyboard);  // the pause
  keyboard.requests = 0;
  keyboard.paused = true;
  // While paused, a Shift changes nothing and is left out; a key resumes, and so would the
  // script's next item.
  type(101, {machine::KeyKind::LeftShift, true, false, false, std::nullopt});
  type(101, Press('b', 0x30));
  // Its release, before the program takes the request, adds nothing.
  type(101, {machine::KeyKind::Other, false, false, false, std::nullopt});
  keyboard.requests = 0;
  keyboard.paused = false;
  ASSERT_TRUE(feeder.DeliverNext(keyboard));  // "5000:a", at once in a wait for a key
  type(700, {machine::KeyKind::Break, true, true, false, std::nullopt});
  EXPECT_EQ(typed.Script(feeder.script()),
            "40:x,100:ctrl+numlock,101:b,5000:a,700:ctrl+break,9000:?");
}

TEST(TypedKeys, TheScriptReadsBackAsTheSameItems) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("3:,,4::,5:space", script, error));
  KeyScriptFeeder feeder(script);
  machine::KeyboardState keyboard;
  TypedKeys typed;
  typed.Note(6, 3, Press(',', 0x33), keyboard);
  typed.Note(6, 3, Press('?', 0x35), keyboard);
  const std::string text = typed.Script(feeder.script());
  EXPECT_EQ(text, "3:,,4::,5:space,6:,,6:?");
  KeyScript again;
  ASSERT_TRUE(ParseKeyScript(text, again, error)) << error;
  ASSERT_EQ(again.keys.size(), 5u);
  EXPECT_EQ(again.keys[3].name, ",");
  EXPECT_EQ(again.keys[4].events[0].keystroke->character, '?');
}

}  // namespace
}  // namespace veldrim::host
