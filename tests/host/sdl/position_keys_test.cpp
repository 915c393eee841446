// The window's SDL key events against the key table by position (which the page uses) that they
// are translated through: SDL's scancodes are the positions' usages, so every key in every shift
// state, with every kind of text, must type the same and reach the handler the same.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/keyboard/pc_keys.h"
#include "host/sdl/sdl_keys.h"

namespace veldrim::host {
namespace {

void ExpectSameEvents(const std::vector<machine::KeyEvent>& window,
                      const std::vector<machine::KeyEvent>& position) {
  ASSERT_EQ(window.size(), position.size());
  for (std::size_t i = 0; i < window.size(); ++i) {
    EXPECT_EQ(window[i].kind, position[i].kind) << i;
    EXPECT_EQ(window[i].pressed, position[i].pressed) << i;
    EXPECT_EQ(window[i].ctrl, position[i].ctrl) << i;
    EXPECT_EQ(window[i].alt, position[i].alt) << i;
    EXPECT_EQ(window[i].keystroke, position[i].keystroke) << i;
  }
}

TEST(PositionKeys, EveryKeyTypesWhatTheWindowTypes) {
  // A US layout, and one that moves every letter one key on (as layouts that swap letters do).
  const auto usLayout = [](int scancode) { return UsLayoutCharacter(scancode); };
  const auto movedLetters = [](int scancode) {
    if (scancode < usage::kA || scancode > usage::kZ) return UsLayoutCharacter(scancode);
    return UsLayoutCharacter(usage::kA + (scancode - usage::kA + 1) % 26);
  };
  int cases = 0;
  for (const auto& layoutOf : {std::function<char32_t(int)>(usLayout), {movedLetters}}) {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
      const char32_t layout = layoutOf(scancode);
      const SDL_Keycode keycode =
          layout != 0 ? static_cast<SDL_Keycode>(layout)
                      : SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(scancode));
      const std::string own = layout != 0 ? std::string(1, static_cast<char>(layout)) : "";
      for (int held = 0; held < 32; ++held) {
        const KeyModifiers modifiers{(held & 1) != 0, (held & 2) != 0, (held & 4) != 0,
                                     (held & 8) != 0, (held & 16) != 0};
        const auto sdlModifiers = static_cast<std::uint16_t>(
            (modifiers.shift ? KMOD_LSHIFT : 0) | (modifiers.ctrl ? KMOD_LCTRL : 0) |
            (modifiers.leftAlt ? KMOD_LALT : 0) | (modifiers.rightAlt ? KMOD_RALT : 0) |
            (modifiers.numLock ? KMOD_NUM : 0));
        for (const std::string& text :
             {std::string(), own, std::string("@"), std::string("\xC3\xA9"), std::string("ab")}) {
          for (const bool pressed : {true, false}) {
            SCOPED_TRACE("scancode " + std::to_string(scancode) + ", modifiers " +
                         std::to_string(held) + ", text '" + text + "'");
            ExpectSameEvents(
                TranslateKey(SdlKeyInput{pressed, static_cast<SDL_Scancode>(scancode), keycode,
                                         sdlModifiers, text}),
                TranslatePositionKey(PositionKeyInput{pressed, static_cast<std::uint16_t>(scancode),
                                                      layout, modifiers, text}));
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 100000);
}

}  // namespace
}  // namespace veldrim::host
