#pragma once
// The Windows screensaver's settings: the minutes of a scene, the scaling and the sound, kept in a
// settings file of their own beside the window's, which the settings dialog writes and the saver
// reads. The file is read and written through the settings file's own reader and writer.

#include <string>
#include <string_view>

namespace veldrim::app {

struct SaverSettings {
  double sceneMinutes = 3;
  std::string scaling = "sharp";  // "sharp" or "integer"
  bool sound = false;
};

// The saver's settings file: saver.conf in the folder of the window's (DefaultSettingsPath), or
// empty when there is no such folder.
std::string DefaultSaverSettingsPath();

// Reads the minutes of a scene as typed, 0.01 to 1440; gives the refusal, or nothing when `text`
// is such a number, which goes into `minutes`.
std::string ReadSceneMinutes(std::string_view text, double& minutes);

// The shortest text that reads back as `minutes`, as the file and the dialog show them.
std::string SceneMinutesText(double minutes);

// Reads the file at `path` into `settings`. A missing file leaves the defaults. Gives false, with
// `error` saying why, when the file cannot be read or a setting of it is no value of its kind;
// everything else in it is still read, and the bad settings keep their defaults.
bool ReadSaverSettings(const std::string& path, SaverSettings& settings, std::string& error);

// Writes `settings` into the file at `path`, keeping its other lines; false, with `error`, when the
// file cannot be written, which then stays as it was.
bool SaveSaverSettings(const std::string& path, const SaverSettings& settings, std::string& error);

}  // namespace veldrim::app
