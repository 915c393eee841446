// veldrim: the program on the machine that the command line chooses.

#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/options.h"
#include "app/runs.h"
#include "host/os/process.h"
#include "host/report.h"

int main(int argc, char** argv) {
  using namespace veldrim;
  // A write to a reader gone or past the size limit fails rather than ends the run, and a closed
  // standard stream keeps its number from the files the run opens.
  os::PrepareProcess();
  // No memory or no thread to be had ends the program in one line. On the way out every file being
  // made is given up, so the old ones stay and no temporary is left.
  try {
    // The arguments as UTF-8 text, whatever the system hands over.
    const std::vector<std::string> arguments = os::ProgramArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    const app::ParsedOptions parsed =
        app::ParseOptions(static_cast<int>(arguments.size()), pointers.data());
    if (parsed.exitCode) return *parsed.exitCode;
    if (parsed.options.headless) return app::RunHeadless(parsed.options);
    if (parsed.options.IsSaver()) return app::RunSaver(parsed.options);
    return app::RunInWindow(parsed.options);
  } catch (const std::bad_alloc&) {
    host::ReportFailure("out of memory");
  } catch (const std::system_error& error) {
    host::ReportFailure("the system refused a thread or a lock", error.code().message());
  }
  return 1;
}
