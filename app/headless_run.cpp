// The headless run: no window and no sound device, reproducibly, whatever the streams are wired to.

#include <memory>
#include <utility>

#include "app/run_on.h"
#include "app/runs.h"
#include "host/headless/headless_machine.h"
#include "host/report.h"

namespace veldrim::app {

namespace {

class HeadlessBackend final : public Backend {
 public:
  using Backend::Backend;

  std::unique_ptr<machine::Speaker> MakeSpeaker() override {
    if (!options_.turns && options_.keys.keys.empty() && options_.redirectInputPath.empty()) {
      host::ReportFailure(
          "a headless run with neither --turns nor --keys runs until a signal ends it (SIGTERM, "
          "SIGHUP, or Ctrl+C for a break)");
    }
    // The machine plays its own speaker, on the turns' time.
    return nullptr;
  }
  std::unique_ptr<host::HostMachine> MakeMachine(std::unique_ptr<host::FdConsole> console,
                                                 host::RunSettings settings,
                                                 std::unique_ptr<machine::Speaker>) override {
    return std::make_unique<host::HeadlessMachine>(std::move(console), std::move(settings));
  }
  // A recording or an audio file that cannot be written ends the run at once: what is left of the
  // run would be lost.
  void OnFileStopped(host::HostMachine& machine, std::string_view, const std::string&) override {
    machine.RequestQuit();
  }
};

}  // namespace

int RunHeadless(const Options& options) {
  HeadlessBackend backend(options);
  return RunOn(options, backend);
}

}  // namespace veldrim::app
