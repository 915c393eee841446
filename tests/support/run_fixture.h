#pragma once
// Runs the program on the headless machine with chosen standard streams and a key script, in
// this process.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/program.h"
#include "host/fd_console.h"
#include "host/headless/headless_machine.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace veldrim::testing {

// A watcher that looks at the screen every turn, as a recording does, and keeps nothing.
class LookingObserver final : public machine::TurnObserver {
 public:
  void OnTurn(std::int64_t, const machine::Screen&) override {}
  void OnEnd(const machine::Picture&) override {}
};

struct HeadlessRun {
  std::string keys;
  std::optional<std::string> input;  // standard input from a file with this text; else the console
  bool outputToFile = false;         // standard output to a file; else the console
  std::function<void(physics::World&)> afterScene;
  machine::Printer* printer = nullptr;
  bool watched = false;  // the screen looked at every turn, so the faces are drawn as they come
  machine::TurnObserver* observer = nullptr;  // a watcher of the test's own, added before the run

  // Filled by Execute.
  int exitCode = -1;
  std::string output;
  std::unique_ptr<host::HeadlessMachine> machine;
  std::unique_ptr<app::Program> program;
  LookingObserver looking;

  HeadlessRun& Execute() {
    const std::string inPath = TempPath("in"), outPath = TempPath("out");
    if (input) WriteFile(inPath, *input);
    const int in = input ? open(inPath.c_str(), O_RDONLY) : open("/dev/null", O_RDONLY);
    const int out = outputToFile ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                 : open("/dev/null", O_WRONLY);
    host::KeyScript script;
    std::string error;
    if (!host::ParseKeyScript(keys, script, error)) ADD_FAILURE() << error;
    machine = std::make_unique<host::HeadlessMachine>(
        std::make_unique<host::FdConsole>(in, out),
        host::RunSettings{machine::TimeOfDay{}, std::move(script)});
    if (watched) machine->AddObserver(&looking);
    if (observer) machine->AddObserver(observer);
    program = std::make_unique<app::Program>(*machine, printer);
    if (afterScene) program->SetAfterScene(afterScene);
    exitCode = program->Run();
    close(in);
    close(out);
    if (outputToFile) output = ReadFile(outPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    return *this;
  }
  const machine::Picture& picture() const { return machine->finalPicture(); }
};

}  // namespace veldrim::testing
