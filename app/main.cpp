// veldrim: the program on the machine that the command line chooses.

#include <cstdio>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/program.h"
#include "app/state_file.h"
#include "platform/headless_machine.h"
#include "platform/screenshot.h"

int main(int argc, char** argv) {
  using namespace veldrim;
  const app::ParsedOptions parsed = app::ParseOptions(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  const app::Options& options = parsed.options;

  std::unique_ptr<platform::Machine> machine =
      std::make_unique<platform::HeadlessMachine>(platform::Console{}, options.keys, options.clock);

  app::Program program(*machine);
  const int exitCode = program.Run();

  // Files of our own: a failure to write one is reported, but the program's end stays its own.
  std::string error;
  if (!options.screenshotPath.empty() &&
      !platform::WriteScreenshot(machine->finalPicture(), options.screenshotPath, error)) {
    std::fprintf(stderr, "veldrim: cannot write the screenshot: %s\n", error.c_str());
  }
  if (!options.statePath.empty() &&
      !app::WriteTextFile(options.statePath, app::StateText(program), error)) {
    std::fprintf(stderr, "veldrim: cannot write the state: %s\n", error.c_str());
  }
  return exitCode;
}
