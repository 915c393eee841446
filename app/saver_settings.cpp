/*
 * Turns the name and value pairs of a settings file into SaverSettings and back. Reading checks
 * the value of each known name and joins the faults into one error, so one bad value does not stop
 * the rest. Saving puts quotes round the scaling, which Unquoted takes off again on reading.
 */
#include "app/saver_settings.h"

#include <cstdio>

#include "app/option_number.h"
#include "app/options.h"
#include "app/settings_file.h"
#include "host/os/files.h"
#include "runtime/shown_text.h"

namespace veldrim::app {

namespace {

constexpr double kMinSceneMinutes = 0.01;
constexpr double kMaxSceneMinutes = 1440;

// A value's text without the quotes a string may stand in.
std::string_view Unquoted(std::string_view value) {
  // The size check keeps a lone quote from counting as both the opening and the closing one, which
  // would make size() - 2 wrap round.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::string DefaultSaverSettingsPath() {
  const std::string window = DefaultSettingsPath();
  const std::size_t slash = window.find_last_of(os::kPathSeparators);
  // A path with no separator, the empty one included, gives an empty result, not a bare file name
  // in the current folder.
  return slash == std::string::npos ? "" : window.substr(0, slash + 1) + "saver.conf";
}

std::string SceneMinutesText(double minutes) {
  char text[32];
  // Tries one more digit until the text reads back equal: 2.5 gives "2" at one digit, then "2.5"
  // at two. Seventeen digits are enough for any finite double.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, minutes);
    double back = 0;
    if (std::sscanf(text, "%lf", &back) == 1 && back == minutes) break;
  }
  return text;
}

std::string ReadSceneMinutes(std::string_view text, double& minutes) {
  const auto read = ParseDecimalNumber(text, kMinSceneMinutes, kMaxSceneMinutes);
  if (!read) return DecimalNumberRule("the minutes of a scene", kMinSceneMinutes, kMaxSceneMinutes);
  // Set only once the text has passed, so a refusal leaves the caller's value as it was;
  // ReadSaverSettings relies on this.
  minutes = *read;
  return {};
}

bool ReadSaverSettings(const std::string& path, SaverSettings& settings, std::string& error) {
  std::string text, fault;
  switch (ReadSettingsFile(path, text, fault)) {
    case SettingsRead::Missing:
      return true;
    case SettingsRead::Refused:
      error = runtime::ShownText(path) + ": " + fault;
      return false;
    case SettingsRead::Read:
      break;
  }
  std::string faults;
  const auto refuse = [&faults](const std::string& name, std::string_view value,
                                const std::string& rule) {
    if (!faults.empty()) faults += "; ";
    faults += name + " = " + runtime::ShownText(value) + ": " + rule;
  };
  for (const auto& [name, value] : SettingsOf(text)) {
    // The checks use the unquoted text, while a refusal shows the value with its quotes.
    const std::string_view plain = Unquoted(value);
    if (name == "scene-minutes") {
      if (const std::string rule = ReadSceneMinutes(plain, settings.sceneMinutes); !rule.empty()) {
        refuse(name, value, rule);
      }
    } else if (name == "scaling") {
      if (plain == "sharp" || plain == "integer") {
        settings.scaling = std::string(plain);
      } else {
        refuse(name, value, "the scaling is sharp or integer");
      }
    } else if (name == "sound") {
      if (plain == "true" || plain == "false") {
        settings.sound = plain == "true";
      } else {
        refuse(name, value, "the sound is true or false");
      }
    }
  }
  if (faults.empty()) return true;
  error = runtime::ShownText(path) + ": " + faults;
  return false;
}

bool SaveSaverSettings(const std::string& path, const SaverSettings& settings, std::string& error) {
  return SaveSettings(path,
                      {{"scene-minutes", SceneMinutesText(settings.sceneMinutes)},
                       {"scaling", "\"" + settings.scaling + "\""},
                       {"sound", settings.sound ? "true" : "false"}},
                      error);
}

}  // namespace veldrim::app
