#pragma once
// The settings file: read as the program starts, the window's state written back at its end.
// The file is a few lines that the user keeps, so reading takes only a regular file of a settings
// file's size and never waits on it (a FIFO with no writer, a device). Writing goes through the one
// output-file writer, so the file is replaced whole, beside itself, keeping its permissions and
// owner, and the file's other lines stay as they were.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace veldrim::app {

// The most a settings file may hold. A few lines take a few hundred bytes; anything past this is
// not a settings file, and is refused rather than read into memory.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

enum class SettingsRead {
  Read,     // the text is in `text`
  Missing,  // there is no file
  Refused,  // it cannot be read, or is no settings file; `error` says why
};

// Reads the whole settings file at `path` into `text`; the null device reads as an empty file. A
// fault is said in words of the file
// ("it cannot be read: Permission denied", "it is no regular file", "it is larger than 64 KiB").
SettingsRead ReadSettingsFile(const std::string& path, std::string& text, std::string& error);

// Settings as NAME and VALUE, the value's text as the file holds it (a string in its quotes).
using SettingLines = std::vector<std::pair<std::string, std::string>>;

// The NAME = VALUE lines of a settings file's text, in order; comments, sections and blank lines
// are left out.
SettingLines SettingsOf(const std::string& text);

// Saves `values` into the file at `path`, each where it stood and once, every other line kept as it
// was, making its folder if need be. Gives false, with `error` naming the file or folder and the
// reason, when the file cannot be written; it is then left as it was.
bool SaveSettings(const std::string& path, const SettingLines& values, std::string& error);

struct WindowSettings {
  int scale = 1;
  bool fullscreen = false;
  std::string scaling;  // written only when set
};

// Saves the window's settings into the file at `path`, as SaveSettings does.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings,
                        std::string& error);

}  // namespace veldrim::app
