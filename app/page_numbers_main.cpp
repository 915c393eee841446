// Writes page_numbers.js, the page's copy of the numbers it shares with the program, to standard
// output. The page's build runs it, so that the page reads the program's own numbers.

#include <cstdio>

#include "host/web/page_numbers.h"
#include "machine/screen.h"
#include "machine/sound_sink.h"

namespace {

using veldrim::host::WaitKind;
using veldrim::host::WebPhase;

// The page's name for each phase, which it shows and tells an embedding page.
const char* PhaseName(WebPhase phase) {
  switch (phase) {
    case WebPhase::Starting:
      return "starting";
    case WebPhase::Running:
      return "running";
    case WebPhase::WaitingForKey:
      return "waiting";
    case WebPhase::Paused:
      return "paused";
    case WebPhase::Ended:
      return "ended";
  }
  return "";
}

int Number(WaitKind kind) {
  return static_cast<int>(kind);
}

}  // namespace

int main() {
  std::printf(
      "// The numbers that the page shares with the program, written from host/web/page_numbers.h "
      "as the\n// page is built.\n\n");
  std::printf("// The program's waits.\n");
  std::printf("export const kYield = %d;\n", Number(WaitKind::Yield));
  std::printf("export const kFrame = %d;\n", Number(WaitKind::Frame));
  std::printf("export const kKeyEvent = %d;\n", Number(WaitKind::KeyEvent));
  std::printf("export const kTimer = %d;\n", Number(WaitKind::Timer));
  std::printf("// The phases of the run, by their numbers.\nexport const kPhases = [");
  for (int phase = 0; phase <= static_cast<int>(WebPhase::Ended); ++phase) {
    std::printf("%s'%s'", phase == 0 ? "" : ", ", PhaseName(static_cast<WebPhase>(phase)));
  }
  std::printf("];\n");
  std::printf("// The room for each of a key event's code and text.\n");
  std::printf("export const kKeyTextBytes = %d;\n", veldrim::host::kKeyTextBytes);
  std::printf("// The screen's size, in pixels.\n");
  std::printf("export const kScreenWidth = %d;\n", veldrim::machine::kScreenWidth);
  std::printf("export const kScreenHeight = %d;\n", veldrim::machine::kScreenHeight);
  std::printf("// The speaker's sample rate.\n");
  std::printf("export const kSampleRate = %d;\n", veldrim::machine::kSampleRateHz);
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
