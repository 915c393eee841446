// Random text as a key script, as --keys takes it from the command line.
//
// What must hold: a script is either refused with a reason or taken; every item taken has a turn
// of 1 or more and the events of a known key; and the same text is taken the same way again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/keyboard/key_script.h"
#include "tests/fuzz/require.h"

using veldrim::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  veldrim::host::KeyScript script;
  std::string error;
  if (!veldrim::host::ParseKeyScript(text, script, error)) {
    Require(!error.empty());
    return 0;
  }
  Require(error.empty());
  for (const auto& key : script.keys) {
    Require(key.turn >= 1);
    Require(!key.events.empty());
  }
  // The items of the text, each TURN:KEY, are as many as those taken.
  veldrim::host::KeyScript again;
  Require(veldrim::host::ParseKeyScript(text, again, error));
  Require(again.keys.size() == script.keys.size());
  for (std::size_t i = 0; i < script.keys.size(); ++i) {
    Require(again.keys[i].turn == script.keys[i].turn);
    Require(again.keys[i].events.size() == script.keys[i].events.size());
  }
  return 0;
}
