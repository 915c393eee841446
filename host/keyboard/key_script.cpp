/*
 * Translates between key names and keyboard events in both directions, through three shared
 * tables. ParseKeyScript splits a list of TURN:KEY items and has KeyEventsForName turn each name
 * into presses and releases; AddKeyAtTurn does the same for one key. The other way, ScriptNameFor
 * finds the name that stands for a live event, and ScriptText joins items into a list that
 * ParseKeyScript can read.
 */
#include "host/keyboard/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>

#include "runtime/shown_text.h"

namespace veldrim::host {

namespace {

// The scan codes of the printable characters on a US layout. Each entry holds a key's unshifted and
// shifted character side by side.
struct PrintableKey {
  char plain;
  char shifted;
  std::uint8_t scanCode;
};
constexpr std::array<PrintableKey, 48> kPrintableKeys{{
    {'`', '~', 0x29},  {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05},
    {'5', '%', 0x06},  {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09}, {'9', '(', 0x0A},
    {'0', ')', 0x0B},  {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'q', 'Q', 0x10}, {'w', 'W', 0x11},
    {'e', 'E', 0x12},  {'r', 'R', 0x13},  {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16},
    {'i', 'I', 0x17},  {'o', 'O', 0x18},  {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B},
    {'a', 'A', 0x1E},  {'s', 'S', 0x1F},  {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22},
    {'h', 'H', 0x23},  {'j', 'J', 0x24},  {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F},  {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34},  {'/', '?', 0x35},  {' ', ' ', 0x39},
}};

struct NamedKey {
  std::string_view name;
  machine::Keystroke keystroke;
};
// Keys without a character hold 0 and are told apart by scan code alone. ScriptNameFor searches
// this table before the printable one, so the space bar is named "space" and not a bare blank.
constexpr std::array<NamedKey, 21> kNamedKeys{{
    {"enter", {13, 0x1C}},    {"esc", {27, 0x01}}, {"space", {32, 0x39}}, {"tab", {9, 0x0F}},
    {"backspace", {8, 0x0E}}, {"up", {0, 0x48}},   {"down", {0, 0x50}},   {"left", {0, 0x4B}},
    {"right", {0, 0x4D}},     {"f1", {0, 0x3B}},   {"f2", {0, 0x3C}},     {"f3", {0, 0x3D}},
    {"f4", {0, 0x3E}},        {"f5", {0, 0x3F}},   {"f6", {0, 0x40}},     {"f7", {0, 0x41}},
    {"f8", {0, 0x42}},        {"f9", {0, 0x43}},   {"f10", {0, 0x44}},    {"f11", {0, 0x85}},
    {"f12", {0, 0x86}},
}};

// Keys that the keyboard handler treats apart. They type nothing, or only an extended keystroke.
struct SpecialKey {
  std::string_view name;
  machine::KeyKind kind;
  // Wraps the key in a press and release of Ctrl. It stays false for "ctrl" itself, which is the
  // key being pressed.
  bool withCtrl;
  std::optional<machine::Keystroke> keystroke;
};
const std::array<SpecialKey, 10> kSpecialKeys{{
    {"ctrl+break", machine::KeyKind::Break, true, std::nullopt},
    {"ctrl+numlock", machine::KeyKind::NumLock, true, std::nullopt},
    {"ctrl+prtsc", machine::KeyKind::PrintScreen, true, machine::Keystroke{0, 0x72}},
    {"shift", machine::KeyKind::LeftShift, false, std::nullopt},
    {"ctrl", machine::KeyKind::Ctrl, false, std::nullopt},
    {"alt", machine::KeyKind::Alt, false, std::nullopt},
    {"capslock", machine::KeyKind::CapsLock, false, std::nullopt},
    {"numlock", machine::KeyKind::NumLock, false, std::nullopt},
    {"scrolllock", machine::KeyKind::ScrollLock, false, std::nullopt},
    {"insert", machine::KeyKind::Insert, false, machine::Keystroke{0, 0x52}},
}};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Appends two events, or four with Ctrl: Ctrl down, key down, key up, Ctrl up. Only the key's
// press carries the keystroke, so one name types at most once.
void PressAndRelease(std::vector<machine::KeyEvent>& events, machine::KeyKind kind, bool ctrl,
                     std::optional<machine::Keystroke> keystroke) {
  if (ctrl)
    events.push_back(machine::KeyEvent{machine::KeyKind::Ctrl, true, true, false, std::nullopt});
  events.push_back(machine::KeyEvent{kind, true, ctrl, false, keystroke});
  events.push_back(machine::KeyEvent{kind, false, ctrl, false, std::nullopt});
  if (ctrl)
    events.push_back(machine::KeyEvent{machine::KeyKind::Ctrl, false, false, false, std::nullopt});
}

}  // namespace

// This text is shown when a key is refused and is not built from the tables, so a name added to
// them must be added here too.
std::string_view KeyScriptNames() {
  return "a printable character, enter, esc, space, tab, backspace, up, down, left, right, "
         "f1-f12, ctrl+break, ctrl+numlock, ctrl+prtsc, shift, ctrl, alt, capslock, numlock, "
         "scrolllock, insert";
}

// One character is looked up exactly as given, so "a" and "A" type different characters with the
// same scan code. Longer names ignore case. An unknown name gives false and leaves `events` empty.
bool KeyEventsForName(std::string_view name, std::vector<machine::KeyEvent>& events) {
  events.clear();
  if (name.size() == 1) {
    const char c = name[0];
    for (const PrintableKey& key : kPrintableKeys) {
      if (key.plain == c || key.shifted == c) {
        PressAndRelease(events, machine::KeyKind::Other, false,
                        machine::Keystroke{static_cast<std::uint8_t>(c), key.scanCode});
        return true;
      }
    }
    return false;
  }
  const std::string lower = Lower(name);
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == lower) {
      PressAndRelease(events, machine::KeyKind::Other, false, key.keystroke);
      return true;
    }
  }
  for (const SpecialKey& key : kSpecialKeys) {
    if (key.name == lower) {
      PressAndRelease(events, key.kind, key.withCtrl, key.keystroke);
      return true;
    }
  }
  return false;
}

bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error,
                    std::size_t* errorAt) {
  script.keys.clear();
  std::size_t at = 0;
  // Captures `at` by reference, so the offset reported is the one current at the call: the start
  // of the faulty item, or the final comma.
  const auto fail = [&](std::string why) {
    error = std::move(why);
    if (errorAt) *errorAt = at;
    return false;
  };
  while (at < text.size()) {
    const std::size_t colon = text.find(':', at);
    // A fault quotes its item alone, never the rest of the list.
    if (colon == std::string_view::npos || colon > text.find(',', at)) {
      return fail("key item '" + runtime::ShownText(text.substr(at, text.find(',', at) - at)) +
                  "' is not TURN:KEY");
    }
    const std::string_view turnText = text.substr(at, colon - at);
    std::int64_t turn = 0;
    // The number must fill the whole text before the colon. "12x" stops at the x and is refused,
    // as are a leading plus sign or space, zero, and a value too large for 64 bits.
    const auto [end, fault] =
        std::from_chars(turnText.data(), turnText.data() + turnText.size(), turn);
    if (turnText.empty() || fault != std::errc{} || end != turnText.data() + turnText.size() ||
        turn < 1) {
      // The refusal is worded as every number option's is.
      return fail("the turn of '" + runtime::ShownText(text.substr(at, colon + 1 - at)) +
                  "...' must be a whole number from 1 to " +
                  std::to_string(std::numeric_limits<std::int64_t>::max()));
    }
    // A single character right before a comma or the end is the key itself, so "3:," types a comma.
    // Otherwise the key runs to the next comma.
    std::size_t keyEnd;
    // In "3:,,5:a" the colon is at 1 and the character at 3 is a comma, so the key is the comma at
    // 2 and the next item starts at 4.
    if (colon + 2 == text.size() || (colon + 2 < text.size() && text[colon + 2] == ',')) {
      keyEnd = colon + 2;
    } else {
      keyEnd = text.find(',', colon + 1);
      if (keyEnd == std::string_view::npos) keyEnd = text.size();
    }
    const std::string_view name = text.substr(colon + 1, keyEnd - colon - 1);
    ScriptedKey key;
    key.turn = turn;
    key.name = name;
    if (name.empty() || !KeyEventsForName(name, key.events)) {
      return fail("unknown key '" + runtime::ShownText(name) +
                  "' (keys: " + std::string(KeyScriptNames()) + ")");
    }
    // Items keep the order of the text, and those before a fault remain in the script when parsing
    // fails.
    script.keys.push_back(std::move(key));
    at = keyEnd;
    if (at < text.size()) {
      ++at;  // the comma
      // For "3:a," the step past the comma reaches the end at 4, so `at` goes back to 3 for the
      // fault to point at the comma.
      if (at == text.size()) {
        --at;
        return fail("key list ends with a comma");
      }
    }
  }
  return true;
}

void AddKeyAtTurn(KeyScript& script, std::int64_t turn, std::string_view name) {
  ScriptedKey key;
  key.turn = turn;
  key.name = name;
  KeyEventsForName(name, key.events);
  // Inserts before the first later turn, so a key goes after those already set for its turn: with
  // turns 1, 5 and 9, a new key at 5 lands between 5 and 9.
  const auto before = std::find_if(script.keys.begin(), script.keys.end(),
                                   [turn](const ScriptedKey& k) { return k.turn > turn; });
  script.keys.insert(before, std::move(key));
}

// Gives an empty name for an event that would change nothing: one that types no keystroke and adds
// no request beyond those in `pending`. Releases type nothing here.
std::string ScriptNameFor(const machine::KeyEvent& event, bool paused, std::uint32_t pending) {
  const machine::KeyDecision decision = machine::DecideKeyEvent(paused, event);
  const bool types = decision.pass && event.pressed && event.keystroke;
  const std::uint32_t added = decision.requests & ~pending;
  if (!types && added == 0) return {};
  // The reserved keys, by the requests they add. A Ctrl+Break while paused resumes, as any other
  // key does, and so does its name there.
  if (added & machine::kBreakRequest) return "ctrl+break";
  // Looks at all the requests the event makes, not just the added ones, so an event that types
  // while a printer request is already pending still gets this name.
  if (decision.requests & machine::kPrinterRequest) return "ctrl+prtsc";
  if (event.kind == machine::KeyKind::NumLock && event.ctrl && !paused) return "ctrl+numlock";
  if (event.kind == machine::KeyKind::Insert && types) return "insert";
  // Any other key: a keystroke by its own name where the script has one. While paused, any such key
  // resumes, whatever it types.
  if (event.keystroke) {
    const machine::Keystroke keystroke = *event.keystroke;
    for (const NamedKey& key : kNamedKeys) {
      if (key.keystroke == keystroke) return std::string(key.name);
    }
    const char character = static_cast<char>(keystroke.character);
    // Matches by character alone and ignores the scan code. A "y" typed with scan code 0x2C is
    // still named "y", and reading that name back gives the table's 0x15.
    for (const PrintableKey& key : kPrintableKeys) {
      if (character != 0 && (key.plain == character || key.shifted == character)) {
        return std::string(1, character);
      }
    }
  }
  // Reached by an event that has no keystroke, or one that neither table holds.
  return "space";
}

// Joins the items in the order given. No escaping is needed even for a comma key: a comma at turn
// 3 and "a" at turn 5 give "3:,,5:a", which ParseKeyScript splits correctly.
std::string ScriptText(const std::vector<ScriptedKey>& keys) {
  std::string text;
  for (const ScriptedKey& key : keys) {
    if (!text.empty()) text += ',';
    text += std::to_string(key.turn);
    text += ':';
    text += key.name;
  }
  return text;
}

}  // namespace veldrim::host
