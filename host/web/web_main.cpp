// veldrim in a web page: the program on the web machine, with the options the page's address
// gives (the same as the command line's --clock, --keys and --speed), and the calls the page makes
// into it between the program's waits.

#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "app/state_file.h"
#include "host/key_script.h"
#include "host/pc_keys.h"
#include "host/web/browser.h"
#include "host/web/web_machine.h"

namespace {

using namespace veldrim;

constexpr int kKeyTextBytes = 64;

struct PageOptions {
  std::optional<machine::TimeOfDay> clock;
  host::KeyScript keys;
  host::Pace pace;  // the nominal speed unless told
};

// Arguments in pairs, NAME VALUE, as the page passes its address's parameters. False, with the
// reason, for a value that means nothing.
bool ParsePageOptions(const std::vector<std::string>& arguments, PageOptions& options,
                      std::string& problem) {
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    const std::string& name = arguments[i];
    const std::string& value = arguments[i + 1];
    if (name == "clock") {
      options.clock = machine::ParseTimeOfDay(value);
      if (!options.clock) {
        problem = "clock: '" + value + "' is not a time HH:MM:SS.hh";
        return false;
      }
    } else if (name == "keys") {
      std::string error;
      if (!host::ParseKeyScript(value, options.keys, error)) {
        problem = "keys: " + error;
        return false;
      }
    } else if (name == "speed") {
      if (value == "max") {
        options.pace = host::Pace::Max();
        continue;
      }
      int turnsPerSecond = 0;
      const auto [end, fault] =
          std::from_chars(value.data(), value.data() + value.size(), turnsPerSecond);
      if (fault != std::errc{} || end != value.data() + value.size() || turnsPerSecond < 1) {
        problem = "speed: '" + value + "' is neither a whole number of 1 or more nor max";
        return false;
      }
      options.pace = host::Pace{turnsPerSecond, false};
    }
  }
  return true;
}

// The page's one run. It is never destroyed: the page reads its state after the end.
struct Run {
  host::WebMachine machine;
  app::Program program;

  explicit Run(PageOptions options)
      : machine(std::move(options.keys), options.clock, options.pace), program(machine) {}
};
Run* run = nullptr;

std::string stateText;
std::vector<int> areaNumbers;
// Where the page writes a key event's code and text: calls into the program while it waits must
// not take its stack.
char keyText[2][kKeyTextBytes];

}  // namespace

int main(int argc, char** argv) {
  PageOptions options;
  std::string problem;
  if (!ParsePageOptions(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
    host::browser::ShowProblem(problem);
    return 2;
  }
  run = new Run(std::move(options));
  const int exitCode = run->program.Run();
  run->machine.SetEnded();
  host::browser::ProgramEnded(exitCode);
  return exitCode;
}

// The page's calls, in C names for its script.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" {

// Room for a key event's code and text, each kKeyTextBytes long, UTF-8 and null-terminated.
EMSCRIPTEN_KEEPALIVE char* veldrim_key_text() {
  return &keyText[0][0];
}

// A key event: its KeyboardEvent.code, the text it typed (empty for none), the character the
// layout puts on the key (-1 when the layout is not known) and the modifiers: 1 Shift, 2 Ctrl, 4
// Alt, 8 AltGr or the right Alt, 16 the NumLock state.
EMSCRIPTEN_KEEPALIVE void veldrim_key(int pressed, const char* code, const char* text,
                                      int layoutCharacter, int modifiers) {
  if (!run) return;
  host::PositionKeyInput input;
  input.pressed = pressed != 0;
  input.usage = host::UsageOfKeyCode(code);
  input.layoutCharacter = layoutCharacter >= 0 ? static_cast<char32_t>(layoutCharacter)
                                               : host::UsLayoutCharacter(input.usage);
  input.modifiers = {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                     (modifiers & 8) != 0, (modifiers & 16) != 0};
  input.text = text;
  run->machine.HandleKey(input);
}

// Brings the picture up to date: the number of areas changed, each as x, y, width and height at
// veldrim_areas(), their pixels at veldrim_pixels().
EMSCRIPTEN_KEEPALIVE int veldrim_present() {
  if (!run || !run->machine.Present()) return 0;
  areaNumbers.clear();
  for (const machine::ScreenArea& area : run->machine.presentedAreas()) {
    areaNumbers.insert(areaNumbers.end(), {area.x, area.y, area.width, area.height});
  }
  return static_cast<int>(areaNumbers.size() / 4);
}

EMSCRIPTEN_KEEPALIVE const int* veldrim_areas() {
  return areaNumbers.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* veldrim_pixels() {
  return run ? run->machine.rgba() : nullptr;
}

// The text that --state would write now.
EMSCRIPTEN_KEEPALIVE const char* veldrim_state() {
  stateText = run ? app::StateText(run->program) : "";
  return stateText.c_str();
}

// The speaker's next samples.
EMSCRIPTEN_KEEPALIVE const float* veldrim_render_audio(int frames) {
  return run ? run->machine.webSpeaker().Render(frames).data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE double veldrim_rendered_frames() {
  return run ? static_cast<double>(run->machine.webSpeaker().renderedFrames()) : 0;
}

EMSCRIPTEN_KEEPALIVE double veldrim_clicks_sounded() {
  return run ? static_cast<double>(run->machine.webSpeaker().clicksSounded()) : 0;
}

// 0 starting, 1 running, 2 waiting for a key, 3 paused, 4 ended.
EMSCRIPTEN_KEEPALIVE int veldrim_phase() {
  return run ? static_cast<int>(run->machine.phase()) : 0;
}

EMSCRIPTEN_KEEPALIVE double veldrim_turns() {
  return run ? static_cast<double>(run->program.turns()) : 0;
}

}  // extern "C"
// NOLINTEND(readability-identifier-naming)
