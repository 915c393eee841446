#pragma once
// Writes the window's state back to the settings file as the program ends.
// That way the next start looks as the user left it. The file's other lines stay as they were. The
// new file is written beside the old one and renamed over it, so that a failure on the way never
// leaves half a file.

#include <string>

namespace veldrim::app {

struct WindowSettings {
  int scale = 1;
  bool fullscreen = false;
  std::string scaling;  // written only when set
};

// Saves the settings into the file at `path`. Gives false, with `error` naming the file and the
// reason, when the file cannot be written.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings,
                        std::string& error);

}  // namespace veldrim::app
