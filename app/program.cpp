/*
 * Runs the simulation one ball a turn until a key comes, then holds the closing dialogue and ends.
 * Between steps check_ leads to CheckUserBreak, which may pause there or throw Stop, so a step can
 * be left at any check. A Stop, a run-time error and a normal finish all come to EndProgram, which
 * silences the speaker, restores the screen and releases the keyboard. Faces may be owed to the
 * screen, so CatchUpScreen goes before whatever is shown or waited for.
 */
#include "app/program.h"

#include <string>

#include "app/break_policy.h"
#include "physics/contacts.h"
#include "physics/motion.h"
#include "physics/scene.h"

namespace veldrim::app {

using runtime::AddInt16;

// Both callbacks carry this object's address, so the Program must stay in one place while the
// machine can call them.
Program::Program(machine::Machine& machine, machine::Printer* printer)
    : machine_(machine),
      printer_(printer),
      check_(machine.keyboard().requests, &Program::TakeRequests, this) {
  machine_.SetScreenCatchUp({&Program::CatchUpFor, this});
}

int Program::Run() {
  // The inner try reports run-time errors, and the outer one catches a Stop from any step within.
  // StopWithError calls EndProgram itself, so the early return keeps the end sequence from running
  // twice.
  try {
    try {
      StartUp();
      while (!RunTurn()) {
      }
      ClosingDialogue();
    } catch (const runtime::RuntimeError& error) {
      StopWithError(error);
      return 0;
    }
    EndProgram(false);
  } catch (const Stop& stop) {
    EndProgram(stop.prompt);
  }
  return 0;
}

void Program::StartUp() {
  check_();
  physics::CreateBallTable(world_);
  check_();
  render::CreatePrevTables(prev_);
  check_();
  // The one seeding: from the machine's time of day, which a reproducible run fixes.
  const machine::TimeOfDay time = machine_.ReadTimeOfDay();
  world_.random.SeedRandom(physics::ClockSeconds(time));
  check_();
  physics::BuildScene(world_, check_);
  if (afterScene_) afterScene_(world_);
  check_();
  // Set before the switch, so that EndProgram restores the start screen even when the switch
  // fails.
  displayTouched_ = true;
  if (!machine_.EnterGraphicsMode()) runtime::Raise(runtime::kIllegalFunctionCall);
  // No one sees an unwatched screen until the program stops to look, so its faces can wait.
  if (!machine_.ScreenIsWatched()) deferred_.Enable();
  textColour_ = 15;
}

bool Program::RunTurn() {
  machine_.BeginTurn();
  check_();
  // The index steps up, then wraps: after kBallCount comes kBallCount + 1, which the test below
  // turns into 1. Balls are thus numbered from 1.
  world_.current = AddInt16(world_.current, 1);
  check_();
  if (physics::kBallCount < world_.current) world_.current = 1;
  check_();
  physics::MoveBall(world_.balls, world_.current, check_);
  check_();
  // Copied after the move, so that the contacts and the redraw get a world that holds the ball's
  // new place.
  world_.curX = world_.balls(world_.current).x;
  world_.curY = world_.balls(world_.current).y;
  world_.curRadius = world_.balls(world_.current).radius;
  check_();
  physics::CheckContacts(world_, machine_.speaker(), check_);
  check_();
  deferred_.RedrawBall(machine_.screen(), prev_, world_, check_);
  check_();
  // The key that ends the turns is dropped here; the closing dialogue waits for another.
  return !PollKey().IsEmpty();
}

void Program::ClosingDialogue() {
  CatchUpScreen();
  check_();
  SetTextColour(4);
  check_();
  PrintLine(kFarewell);
  check_();
  keyText_ = ReadKey();
  check_();
  if (keyText_.Is('?')) {
    PrintLine(kCredit);
    keyText_ = ReadKey();
  }
  check_();
}

void Program::StopWithError(const runtime::RuntimeError& error) {
  CatchUpScreen();
  std::string report = "\n";
  report += error.message();
  report += " in line No line number in module ";
  report += kModuleName;
  report += " at address ";
  report += error.address().Text();
  report += "\n";
  WriteStandardOutput(report);
  EndProgram(true);
}

void Program::EndProgram(bool prompt) {
  CatchUpScreen();
  machine_.speaker().Silence();
  machine::Console& console = machine_.console();
  if (prompt && console.InputIsConsole() && console.OutputIsConsole()) {
    WriteStandardOutput("\n");
    WriteStandardOutput(kPrompt);
    // A key typed before the prompt must not answer it.
    machine_.keyboard().buffer.Clear();
    machine_.WaitKeystroke();
    WriteStandardOutput("\n");
  }
  // The prompt has to be read on the program's screen, so the restoring waits until after it.
  if (displayTouched_) machine_.RestoreStartScreen();
  machine_.ReleaseKeyboard();
}

void Program::CatchUpFor(void* program) {
  static_cast<Program*>(program)->CatchUpScreen();
}

void Program::TakeRequests(void* program) {
  static_cast<Program*>(program)->CheckUserBreak();
}

void Program::CheckUserBreak() {
  // Whatever the requests lead to (a pause, a break's text, the end), the screen is looked at next,
  // so the faces owed are drawn first.
  CatchUpScreen();
  machine::KeyboardState& keyboard = machine_.keyboard();
  BreakFlags flags{keyboard.paused.load(std::memory_order_relaxed), printerCopy_};
  for (;;) {
    // One exchange takes every pending request, so none is lost or taken twice.
    const std::uint32_t requests = keyboard.requests.exchange(0, std::memory_order_acq_rel);
    const BreakAction action = ActOnRequests(requests, flags);
    // Stored before acting, so that the pause is already visible to others while this thread
    // waits. Wait then loops to take the new requests.
    keyboard.paused.store(flags.paused, std::memory_order_release);
    printerCopy_ = flags.printerCopy;
    switch (action) {
      case BreakAction::Return:
        return;
      case BreakAction::Wait:
        machine_.WaitForRequest();
        continue;
      case BreakAction::Quit:
        throw Stop{false};
      case BreakAction::Break:
        keyboard.buffer.Clear();
        WriteStandardOutput(kBreakText);
        throw Stop{true};
    }
  }
}

void Program::SetTextColour(int colour) {
  if (colour < 0 || colour > 15) runtime::Raise(runtime::kIllegalFunctionCall);
  textColour_ = static_cast<std::uint8_t>(colour);
}

void Program::PrintLine(std::string_view text) {
  if (machine_.console().OutputIsConsole()) {
    machine_.text().PrintLine(text, textColour_);
  } else {
    std::string line(text);
    line += '\n';
    machine_.console().Write(line);
  }
  if (printerCopy_ && printer_) {
    std::string line(text);
    line += "\r\n";
    printer_->Print(line);
  }
}

void Program::WriteStandardOutput(std::string_view text) {
  // Until the screen is open, as for an error early in StartUp, text goes to the console's own
  // Write.
  if (machine_.console().OutputIsConsole() && machine_.screen().IsOpen()) {
    machine_.text().Write(text, kConsoleColour);
  } else {
    machine_.console().Write(text);
  }
}

KeyText Program::StandardInputKey(int c) {
  // Tested before the sign, so that a kNotReady below 0 is not taken for the input's end.
  if (c == machine::Console::kNotReady) return KeyText{};
  if (c < 0) throw Stop{false};  // the input's end ends the program, without the prompt
  return KeyText{1, {static_cast<char>(c), 0}};
}

KeyText Program::PollKey() {
  if (!machine_.console().InputIsConsole()) {
    // The turn's work is the same whatever the input. A pipe with nothing in it yet gives no key.
    machine_.RunTurnWork();
    return StandardInputKey(machine_.console().PollInputChar());
  }
  const auto keystroke = machine_.PollKeystroke();
  if (!keystroke) return KeyText{};
  if (keystroke->IsExtended()) return KeyText{2, {0, static_cast<char>(keystroke->scanCode)}};
  return KeyText{1, {static_cast<char>(keystroke->character), 0}};
}

KeyText Program::ReadKey() {
  if (!machine_.console().InputIsConsole()) {
    return StandardInputKey(machine_.console().ReadInputChar());
  }
  const auto keystroke = machine_.WaitKeystroke();
  // A wait that brings no keystroke ends the program without the prompt.
  if (!keystroke) throw Stop{false};
  // An extended key gives the character 0; its scan code is dropped.
  return KeyText{1, {static_cast<char>(keystroke->character), 0}};
}

}  // namespace veldrim::app
