/*
 * Checks key scripts from text to keyboard: parsing TURN:KEY items, naming a live key event so
 * that a script can repeat it, and feeding the parsed items to a keyboard by turn. The naming
 * tests compare effects rather than events, by running both through a fresh keyboard handler and
 * looking at the requests and keystrokes that result. The feeder test depends on list order, since
 * items are delivered in that order even where a later one has an earlier turn.
 */
#include "host/keyboard/key_script.h"

#include <gtest/gtest.h>

#include "host/keyboard/key_script_feeder.h"

namespace veldrim::host {
namespace {

// An item may hold several events. Releases and keys without a keystroke are dropped, which leaves
// what the item types.
std::vector<machine::Keystroke> Typed(const ScriptedKey& key) {
  std::vector<machine::Keystroke> typed;
  for (const machine::KeyEvent& event : key.events) {
    if (event.pressed && event.keystroke) typed.push_back(*event.keystroke);
  }
  return typed;
}

TEST(ParseKeyScript, ItemsNamesAndSeparators) {
  // Comma and colon are both separators and keys. In "3:,,4::" the first comma is the key of turn
  // 3, the second separates the items, and the last colon is the key of turn 4.
  struct Case {
    const char* text;
    std::vector<std::pair<std::int64_t, machine::Keystroke>> expected;
  } const cases[] = {
      {"5:a", {{5, {'a', 0x1E}}}},
      {"5:?,6:A", {{5, {'?', 0x35}}, {6, {'A', 0x1E}}}},
      {"3:,,4::", {{3, {',', 0x33}}, {4, {':', 0x27}}}},
      {"1:enter,2:ESC,3:space,4:tab,5:backspace",
       {{1, {13, 0x1C}}, {2, {27, 0x01}}, {3, {' ', 0x39}}, {4, {9, 0x0F}}, {5, {8, 0x0E}}}},
      {"1:up,1:f1,1:f10,1:f12,1:insert",
       {{1, {0, 0x48}}, {1, {0, 0x3B}}, {1, {0, 0x44}}, {1, {0, 0x86}}, {1, {0, 0x52}}}},
      {"9:5,2:x", {{9, {'5', 0x06}}, {2, {'x', 0x2D}}}},  // order kept as given
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(c.text, script, error)) << c.text << ": " << error;
    ASSERT_EQ(script.keys.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(script.keys[i].turn, c.expected[i].first) << c.text;
      EXPECT_EQ(Typed(script.keys[i]), std::vector<machine::Keystroke>{c.expected[i].second})
          << c.text;
    }
  }
}

TEST(ParseKeyScript, ModifierAndReservedKeysTypeNothingOrTheirOwn) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("1:ctrl+break,2:shift,3:ctrl+prtsc,4:ctrl+numlock", script, error));
  EXPECT_TRUE(Typed(script.keys[0]).empty());
  // The Break event is expected second in the item and must itself carry the ctrl flag, because
  // the handler judges the combination from it.
  EXPECT_EQ(script.keys[0].events[1].kind, machine::KeyKind::Break);
  EXPECT_TRUE(script.keys[0].events[1].ctrl);
  EXPECT_TRUE(Typed(script.keys[1]).empty());
  EXPECT_EQ(Typed(script.keys[2]), (std::vector<machine::Keystroke>{machine::Keystroke{0, 0x72}}));
  EXPECT_EQ(script.keys[3].events[1].kind, machine::KeyKind::NumLock);
}

TEST(ParseKeyScript, FaultsAreNamed) {
  // Turns start at 1, so 0 is refused as well as -1. A trailing comma and a doubled one each leave
  // an item without a turn, and the last number does not fit in 64 bits.
  const char* bad[] = {"a",           "x:a",  "0:a",      "-1:a",   "5:",
                       "5:nosuchkey", "5:a,", "5:a,,6:b", "5:\x01", "99999999999999999999:a"};
  for (const char* text : bad) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, script, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ParseKeyScript, AFaultSaysWhereItsItemBegins) {
  // Offsets count from 0 to the start of the faulty item: in "5:a,x:b" that is the x at 4. For
  // "5:a," it is the dangling comma itself, at 3, and in "5:a,6:b,,7:c" it is the second of the
  // two commas, at 8.
  const std::pair<const char*, std::size_t> cases[] = {
      {"a", 0},    {"5:a,x:b", 4},      {"5:a,6:b,7:nosuchkey", 8},
      {"5:a,", 3}, {"5:a,6:b,,7:c", 8}, {"1:a,2:b,3", 8},
  };
  for (const auto& [text, at] : cases) {
    KeyScript script;
    std::string error;
    // No case expects this value, so a parser that left the offset unset would fail the
    // comparison.
    std::size_t errorAt = 12345;
    EXPECT_FALSE(ParseKeyScript(text, script, error, &errorAt)) << text;
    EXPECT_EQ(errorAt, at) << text << ": " << error;
  }
}

// What a key's events do to a keyboard handler: the requests set, and the keystrokes typed, with
// "?" told from the rest as the program tells it.
struct Effect {
  std::uint32_t requests = 0;
  // One entry per keystroke, so the length compares how many were typed, while characters other
  // than "?" count as equal.
  std::vector<bool> typedQuestionMarks;
  friend bool operator==(const Effect&, const Effect&) = default;
};

// Starts from a fresh keyboard put into the given state, so that two event lists can be compared
// from the same starting point.
Effect EffectOf(const std::vector<machine::KeyEvent>& events, bool paused, std::uint32_t pending) {
  machine::KeyboardState keyboard;
  keyboard.paused = paused;
  keyboard.requests = pending;
  for (const machine::KeyEvent& event : events) keyboard.Handle(event);
  // Requests pending at the start are included, so an event that does nothing yields
  // Effect{pending}, not an empty Effect.
  Effect effect{keyboard.requests.load()};
  while (auto keystroke = keyboard.buffer.Take()) {
    effect.typedQuestionMarks.push_back(keystroke->character == '?');
  }
  return effect;
}

TEST(ScriptNameFor, TheNamedKeyDoesWhatTheEventDid) {
  using machine::KeyEvent;
  using machine::KeyKind;
  using machine::Keystroke;
  const KeyEvent events[] = {
      {KeyKind::Other, true, false, false, Keystroke{'a', 0x1E}},
      {KeyKind::Other, true, false, false, Keystroke{'?', 0x35}},
      {KeyKind::Other, true, false, false, Keystroke{'?', 0x0C}},  // "?" elsewhere on the layout
      {KeyKind::Other, true, false, false, Keystroke{',', 0x33}},
      {KeyKind::Other, true, false, false, Keystroke{13, 0x1C}},
      {KeyKind::Other, true, false, false, Keystroke{0, 0x48}},  // up
      {KeyKind::Other, true, true, false, Keystroke{1, 0x1E}},   // Ctrl+A, no name of its own
      {KeyKind::Other, true, false, true, Keystroke{0, 0x2D}},   // Alt+X
      {KeyKind::Other, true, false, false, std::nullopt},        // a key that types nothing
      {KeyKind::Other, false, false, false, std::nullopt},       // a release
      {KeyKind::Break, true, true, false, std::nullopt},
      {KeyKind::Break, true, true, true, std::nullopt},  // with Alt: nothing
      {KeyKind::NumLock, true, true, false, std::nullopt},
      {KeyKind::NumLock, true, false, false, std::nullopt},
      {KeyKind::PrintScreen, true, true, false, Keystroke{0, 0x72}},
      {KeyKind::Insert, true, false, false, Keystroke{0, 0x52}},
      {KeyKind::LeftShift, true, false, false, std::nullopt},
      {KeyKind::Alt, true, false, false, std::nullopt},
      {KeyKind::Ctrl, false, false, false, std::nullopt},
  };
  int named = 0;
  for (const KeyEvent& event : events) {
    for (const bool paused : {false, true}) {
      // Each event is tried in six situations, paused or not with three sets of pending requests,
      // because the same key can have a different effect in each.
      for (const std::uint32_t pending : {0u, machine::kPauseRequest, machine::kPrinterRequest}) {
        const std::string name = ScriptNameFor(event, paused, pending);
        SCOPED_TRACE(::testing::Message()
                     << "kind " << static_cast<int>(event.kind) << " pressed " << event.pressed
                     << " paused " << paused << " pending " << pending << ": '" << name << "'");
        const Effect effect = EffectOf({event}, paused, pending);
        if (name.empty()) {
          // An empty name is right only if the event left the pending requests as they were and
          // typed nothing.
          EXPECT_EQ(effect, (Effect{pending})) << "an event that changes something has a name";
          continue;
        }
        ++named;
        std::vector<KeyEvent> nameEvents;
        ASSERT_TRUE(KeyEventsForName(name, nameEvents));
        // The effects must agree, not the events: Ctrl+A may go by the name of another key,
        // provided that key types one character that is not "?".
        EXPECT_EQ(EffectOf(nameEvents, paused, pending), effect);
      }
    }
  }
  // The 19 events in six situations make 114 rounds. This floor keeps the test from passing with
  // hardly any names compared.
  EXPECT_GT(named, 40);
}

TEST(ScriptNameFor, EveryScriptedKeyIsNamedAsTheScriptNamesIt) {
  for (const char* name :
       {"a", "Q", "?", ",", ":", "enter", "esc", "space", "tab", "backspace", "up", "f1", "f12",
        "ctrl+break", "ctrl+numlock", "ctrl+prtsc", "insert"}) {
    std::vector<machine::KeyEvent> events;
    ASSERT_TRUE(KeyEventsForName(name, events)) << name;
    std::vector<std::string> names;
    for (const machine::KeyEvent& event : events) {
      // The item's other events, such as a modifier or a release, must give no name; otherwise one
      // key would be recorded as several.
      if (std::string found = ScriptNameFor(event, false, 0); !found.empty())
        names.push_back(found);
    }
    EXPECT_EQ(names, std::vector<std::string>{name});
  }
}

TEST(KeyScriptFeeder, DeliversDueItemsBeforeThePollAndTheNextOneOnDemand) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("2:a,2:b,5:c,3:d", script, error));
  // The new item lands ahead of "c", whose turn 5 is later, so the delivery order is a, b, z, c,
  // d.
  AddKeyAtTurn(script, 4, "z");
  KeyScriptFeeder keys(script);
  machine::KeyboardState keyboard;
  keys.BeforeKeyPoll(1, keyboard);
  EXPECT_TRUE(keyboard.buffer.IsEmpty());
  keys.BeforeKeyPoll(2, keyboard);
  EXPECT_EQ(keyboard.buffer.Take()->character, 'a');
  EXPECT_EQ(keyboard.buffer.Take()->character, 'b');
  keys.BeforeKeyPoll(3, keyboard);  // "d" waits behind "z" and "c", which keep their place
  keys.BeforeKeyPoll(4, keyboard);  // "z"
  EXPECT_EQ(keyboard.buffer.Take()->character, 'z');
  // "d" was due at turn 3 but is still held back by "c", due at 5: an item does not overtake the
  // one before it.
  EXPECT_TRUE(keyboard.buffer.IsEmpty());
  ASSERT_TRUE(keys.DeliverNext(keyboard));  // waiting: "c" comes at once
  EXPECT_EQ(keyboard.buffer.Take()->character, 'c');
  ASSERT_TRUE(keys.DeliverNext(keyboard));
  EXPECT_EQ(keyboard.buffer.Take()->character, 'd');
  // With the list used up there is nothing to hand over, and false tells the caller so.
  EXPECT_FALSE(keys.DeliverNext(keyboard));
  EXPECT_TRUE(keys.IsUsedUp());
}

}  // namespace
}  // namespace veldrim::host
