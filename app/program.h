#pragma once
// The program that every machine runs.
// It holds the start-up, the turns of the main loop, the closing dialogue, the run-time error
// report and the end, with the user-break check at the start of every step.

#include <cstdint>
#include <functional>
#include <string_view>

#include "machine/machine.h"
#include "machine/printer.h"
#include "physics/world.h"
#include "render/deferred_faces.h"
#include "render/face.h"
#include "runtime/break_check.h"
#include "runtime/error.h"

namespace veldrim::app {

inline constexpr std::string_view kFarewell = "Tovik zino ka daro :)";
inline constexpr std::string_view kCredit = "Ported by the veldrim developers in 2026";
static_assert(kCredit.size() == 40, "the credit fills half a row");
inline constexpr std::string_view kPrompt = "Hit any key to return to system";
inline constexpr std::string_view kBreakText = "*Break*";
inline constexpr std::string_view kModuleName = "VELDRIM ";  // an 8-character field
// The colour of the console's own output (the error report, the prompt, the break) on the screen.
inline constexpr std::uint8_t kConsoleColour = 7;

// A key as the program's keyboard operations give it: empty, one character, or the character 0 and
// a scan code.
struct KeyText {
  std::uint8_t length = 0;
  char characters[2] = {0, 0};

  bool IsEmpty() const { return length == 0; }
  bool Is(char c) const { return length == 1 && characters[0] == c; }
};

class Program {
 public:
  explicit Program(machine::Machine& machine, machine::Printer* printer = nullptr);

  // Runs the whole program. Gives the exit code, which is 0 on every way out.
  int Run();

  // Called once right after the scene is built, before the screen is switched; lets tests set up a
  // scene of their own.
  void SetAfterScene(std::function<void(physics::World&)> hook) { afterScene_ = std::move(hook); }

  const physics::World& world() const { return world_; }
  std::int64_t turns() const { return machine_.turns(); }
  bool printerCopy() const { return printerCopy_; }

 private:
  // Thrown to end the program through the end sequence.
  struct Stop {
    bool prompt;
  };

  void StartUp();
  bool RunTurn();
  void ClosingDialogue();
  void StopWithError(const runtime::RuntimeError& error);
  void EndProgram(bool prompt);

  void CheckUserBreak();
  static void TakeRequests(void* program);
  // Draws on the screen the faces still owed, before anything looks at it: at the program's own
  // stops, and for a looker of the machine's (CatchUpFor).
  void CatchUpScreen() { deferred_.CatchUp(machine_.screen(), prev_.faces); }
  static void CatchUpFor(void* program);

  void SetTextColour(int colour);
  void PrintLine(std::string_view text);
  void WriteStandardOutput(std::string_view text);
  KeyText PollKey();
  KeyText ReadKey();
  // Turns a character of the standard input into a key. Gives an empty key when none is there yet.
  // The input's end stops the program.
  KeyText StandardInputKey(int c);

  machine::Machine& machine_;
  machine::Printer* printer_;
  runtime::BreakCheck check_;
  physics::World world_;
  render::PrevTables prev_;
  render::DeferredFaces deferred_;
  KeyText keyText_;
  std::uint8_t textColour_ = 15;
  bool displayTouched_ = false;
  bool printerCopy_ = false;
  std::function<void(physics::World&)> afterScene_;
};

}  // namespace veldrim::app
