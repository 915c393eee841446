#include "host/web/page_calls.h"

#include <emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/keyboard/pc_charset.h"
#include "host/keyboard/pc_keys.h"
#include "host/web/browser.h"
#include "host/web/page_numbers.h"
#include "host/web/web_machine.h"
#include "machine/palette.h"

namespace veldrim::host {

namespace {

WebMachine* pageMachine = nullptr;
std::vector<int> areaNumbers;
constexpr std::array<std::uint8_t, 4 * 16> kCanvasPalette = [] {
  std::array<std::uint8_t, 4 * 16> bytes{};
  for (std::size_t i = 0; i < 16; ++i) {
    const machine::PaletteEntry& entry = machine::kEightBitPalette[i];
    bytes[4 * i] = entry.red;
    bytes[4 * i + 1] = entry.green;
    bytes[4 * i + 2] = entry.blue;
    bytes[4 * i + 3] = 0xFF;
  }
  return bytes;
}();
std::string keysText;
std::string screenWords;
// The room where the page writes a key event's code and text. The page's calls into the program
// while it waits must not take the program's stack for them, as ccall would.
char keyText[2][kKeyTextBytes];

}  // namespace

HostMachine& MakePageMachine(RunSettings settings) {
  pageMachine = new WebMachine(std::move(settings));
  return *pageMachine;
}

void ShowPageProblem(std::string_view parameter, std::size_t at, std::string_view refusal) {
  browser::ShowProblem(parameter, at, refusal);
}

void EndPageRun(int exitCode) {
  if (pageMachine) pageMachine->SetEnded();
  browser::ProgramEnded(exitCode);
}

// The page's calls, in C names for its script.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" {

// Room for a key event's code and text, each kKeyTextBytes long, UTF-8 and null-terminated.
EMSCRIPTEN_KEEPALIVE char* veldrim_key_text() {
  return &keyText[0][0];
}

// Hands a key event to the machine. The event comes as its KeyboardEvent.code, the text it typed
// (empty for none), the character the layout puts on the key (-1 when the layout is not known) and
// the modifier bits: 1 Shift, 2 Ctrl, 4 Alt, 8 AltGr or the right Alt, 16 the NumLock state.
EMSCRIPTEN_KEEPALIVE void veldrim_key(int pressed, const char* code, const char* text,
                                      int layoutCharacter, int modifiers) {
  if (!pageMachine) return;
  PositionKeyInput input;
  input.pressed = pressed != 0;
  input.usage = UsageOfKeyCode(code);
  input.layoutCharacter = layoutCharacter >= 0 ? static_cast<char32_t>(layoutCharacter)
                                               : UsLayoutCharacter(input.usage);
  input.modifiers = {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                     (modifiers & 8) != 0, (modifiers & 16) != 0};
  input.text = text;
  pageMachine->HandleKey(input);
}

// Brings the picture up to date and gives the number of areas changed. Each area is at
// veldrim_areas() as x, y, width and height, and their colour numbers are at veldrim_picture().
EMSCRIPTEN_KEEPALIVE int veldrim_present() {
  if (!pageMachine || !pageMachine->Present()) return 0;
  areaNumbers.clear();
  for (const machine::ScreenArea& area : pageMachine->presentedAreas()) {
    areaNumbers.insert(areaNumbers.end(), {area.x, area.y, area.width, area.height});
  }
  return static_cast<int>(areaNumbers.size() / 4);
}

EMSCRIPTEN_KEEPALIVE const int* veldrim_areas() {
  return areaNumbers.data();
}

// The screen, one byte a pixel, row by row: the colour number in its low four bits.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* veldrim_picture() {
  return pageMachine ? pageMachine->picture().data() : nullptr;
}

// The 16 colours as the page draws them: the bytes R, G, B and 255 of each, in memory order.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* veldrim_palette() {
  return kCanvasPalette.data();
}

// Renders the speaker's next samples.
EMSCRIPTEN_KEEPALIVE const float* veldrim_render_audio(int frames) {
  return pageMachine ? pageMachine->webSpeaker().Render(frames).data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE double veldrim_rendered_frames() {
  return pageMachine ? static_cast<double>(pageMachine->webSpeaker().renderedFrames()) : 0;
}

EMSCRIPTEN_KEEPALIVE double veldrim_clicks_sounded() {
  return pageMachine ? static_cast<double>(pageMachine->webSpeaker().clicksSounded()) : 0;
}

// The phase of the run, as WebPhase numbers it.
EMSCRIPTEN_KEEPALIVE int veldrim_phase() {
  return pageMachine ? static_cast<int>(pageMachine->phase()) : 0;
}

// Whether the keyboard handler is paused, so that the next other key resumes; the program stops at
// its next check.
EMSCRIPTEN_KEEPALIVE int veldrim_paused() {
  return pageMachine && pageMachine->keyboard().paused.load(std::memory_order_acquire) ? 1 : 0;
}

// Whether the speaker has nothing to play: no tone sounding or queued.
EMSCRIPTEN_KEEPALIVE int veldrim_speaker_quiet() {
  return !pageMachine || pageMachine->webSpeaker().IsQuiet() ? 1 : 0;
}

// The run's key script so far, with the keys typed, for the link to this run.
EMSCRIPTEN_KEEPALIVE const char* veldrim_keys_so_far() {
  keysText = pageMachine ? pageMachine->KeysSoFar() : "";
  return keysText.c_str();
}

// How many of the PC's characters the text screen has written since the mode switch: the page
// asks for the words only when it has more.
EMSCRIPTEN_KEEPALIVE int veldrim_screen_words_length() {
  return pageMachine ? static_cast<int>(pageMachine->text().written().size()) : 0;
}

// The words the text screen has written since the mode switch, from the PC's characters into
// UTF-8, for the page's live region that a screen reader speaks.
EMSCRIPTEN_KEEPALIVE const char* veldrim_screen_words() {
  screenWords.clear();
  if (pageMachine) {
    for (const char c : pageMachine->text().written()) {
      const char32_t character =
          c == '\n' ? U'\n' : UnicodeOfPcCharacter(static_cast<std::uint8_t>(c));
      if (character < 0x80) {
        screenWords.push_back(static_cast<char>(character));
      } else if (character < 0x800) {
        screenWords.push_back(static_cast<char>(0xC0 | (character >> 6)));
        screenWords.push_back(static_cast<char>(0x80 | (character & 0x3F)));
      } else {
        screenWords.push_back(static_cast<char>(0xE0 | (character >> 12)));
        screenWords.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        screenWords.push_back(static_cast<char>(0x80 | (character & 0x3F)));
      }
    }
  }
  return screenWords.c_str();
}

}  // extern "C"
// NOLINTEND(readability-identifier-naming)

}  // namespace veldrim::host
