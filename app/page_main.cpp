// veldrim in a web page: the program on the web machine, with the options the page's address
// gives (read as the command line's --clock, --keys and --speed are).

#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_options.h"
#include "app/state_file.h"
#include "host/web/page_calls.h"

namespace {

using namespace veldrim;

// A value of the page's address that means nothing: which parameter, where in its value the fault
// begins, and the error.
struct Problem {
  std::string parameter;
  std::size_t at = 0;
  std::string error;
};

// Reads the page's options from arguments in pairs, NAME VALUE, as the page passes its address's
// parameters. They are read as the command line reads --clock, --keys and --speed. The speed is the
// nominal one unless told. Gives false, with the problem, for a value that means nothing.
bool ReadPageOptions(const std::vector<std::string>& arguments, host::RunSettings& settings,
                     Problem& problem) {
  std::optional<host::Pace> speed;
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    const std::string& name = arguments[i];
    const std::string& value = arguments[i + 1];
    problem.parameter = name;
    if ((name == "clock" && !app::ReadClock(name, value, settings.startTime, problem.error)) ||
        (name == "keys" &&
         !app::ReadKeys(name, value, settings.keys, problem.error, &problem.at)) ||
        (name == "speed" && !app::ReadSpeed(name, value, speed, problem.error))) {
      return false;
    }
  }
  settings.pace = app::PaceOf(speed, false);
  return true;
}

// The page's one run. It is never destroyed, because the page reads its state after the end.
struct Run {
  host::HostMachine& machine;
  app::Program program;

  explicit Run(host::RunSettings settings)
      : machine(host::MakePageMachine(std::move(settings))), program(machine) {}
};
Run* run = nullptr;

std::string stateText;

}  // namespace

int main(int argc, char** argv) {
  host::RunSettings settings;
  Problem problem;
  if (!ReadPageOptions(std::vector<std::string>(argv + 1, argv + argc), settings, problem)) {
    host::ShowPageProblem(problem.parameter, problem.at, problem.error);
    return 2;
  }
  run = new Run(std::move(settings));
  const int exitCode = run->program.Run();
  host::EndPageRun(exitCode);
  return exitCode;
}

// The page's calls into the program, in C names for its script. The toolchain exports every
// function that is marked used.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" {

// The text that --state would write now.
__attribute__((used)) const char* veldrim_state() {
  stateText = run ? app::StateText(run->program) : "";
  return stateText.c_str();
}

__attribute__((used)) double veldrim_turns() {
  return run ? static_cast<double>(run->program.turns()) : 0;
}

}  // extern "C"
// NOLINTEND(readability-identifier-naming)
