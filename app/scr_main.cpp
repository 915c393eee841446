// veldrim.scr: the screensaver as Windows runs one, over the monitors, in the settings' preview
// pane, or as its settings dialog.

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/options.h"
#include "app/saver_scenes.h"
#include "app/saver_settings.h"
#include "app/scr_arguments.h"
#include "host/os/process.h"
#include "host/report.h"
#include "host/win_saver/saver_dialog.h"
#include "host/win_saver/win_saver_display.h"

namespace {

using namespace veldrim;

// Says a fault both ways: on the console when there is one, and in a box for the user of a
// program that has none.
void Tell(const std::string& what, const std::string& detail = {}) {
  host::ReportFailure(what, detail);
  host::ShowSaverMessage(detail.empty() ? what : what + ": " + detail);
}

// The settings dialog: OK saves the settings where the saver reads them, Cancel leaves the file.
int Configure(const std::string& path, app::SaverSettings settings,
              std::optional<std::uintptr_t> owner) {
  if (path.empty()) {
    Tell("the screensaver's settings cannot be kept", "there is no folder for settings (APPDATA)");
    return 1;
  }
  host::SaverChoices choices;
  choices.sceneMinutes = app::SceneMinutesText(settings.sceneMinutes);
  choices.scaling = settings.scaling == "integer" ? host::Scaling::Integer : host::Scaling::Sharp;
  choices.sound = settings.sound;
  const auto check = [](const host::SaverChoices& asked) {
    double minutes = 0;
    return app::ReadSceneMinutes(asked.sceneMinutes, minutes);
  };
  if (!host::AskSaverChoices(choices, owner, check)) return 0;
  app::ReadSceneMinutes(choices.sceneMinutes, settings.sceneMinutes);
  settings.scaling = choices.scaling == host::Scaling::Integer ? "integer" : "sharp";
  settings.sound = choices.sound;
  std::string error;
  if (!app::SaveSaverSettings(path, settings, error)) {
    Tell("the screensaver's settings were not saved", error);
    return 1;
  }
  return 0;
}

int Run(const std::vector<std::string>& arguments) {
  std::string error;
  const auto command = app::ParseScrArguments(arguments, error);
  if (!command) {
    host::ReportFailure(error);
    std::fprintf(stderr, "%s\n", app::kScrUsage);
    host::ShowSaverMessage(error + "\n" + app::kScrUsage);
    return 2;
  }
  const std::string path = app::DefaultSaverSettingsPath();
  app::SaverSettings settings;
  // A bad setting is said once and left at its default; the saver still runs.
  if (std::string fault; !path.empty() && !app::ReadSaverSettings(path, settings, fault)) {
    host::ReportFailure("the screensaver's settings are not all used",
                        fault + "; the defaults stand for those");
  }
  if (command->kind == app::ScrCommand::Kind::Configure) {
    return Configure(path, settings, command->window);
  }
  app::Options options;
  options.sceneMinutes = settings.sceneMinutes;
  options.scaling = settings.scaling;
  options.sound = settings.sound;
  host::WinSaverDisplay::Settings shown;
  if (command->kind == app::ScrCommand::Kind::Preview) shown.parent = command->window;
  if (settings.scaling == "integer") shown.scaling = host::Scaling::Integer;
  return app::RunSaverScenes(options, [&shown](std::string& fault) {
    return std::unique_ptr<host::SaverDisplay>(host::WinSaverDisplay::Open(shown, fault));
  });
}

}  // namespace

int main(int argc, char** argv) {
  // The streams of a console the saver was started from, and the process's way with writes to a
  // reader gone, as the program's.
  os::PrepareProcess();
  try {
    const std::vector<std::string> all = os::ProgramArguments(argc, argv);
    return Run(std::vector<std::string>(all.begin() + (all.empty() ? 0 : 1), all.end()));
  } catch (const std::bad_alloc&) {
    host::ReportFailure("out of memory");
  } catch (const std::system_error& error) {
    host::ReportFailure("the system refused a thread or a lock", error.code().message());
  }
  return 1;
}
