#pragma once
// The arguments Windows gives a screensaver, read as the system writes them: /s to run it over the
// monitors, /p HWND to show it in the settings' preview pane, /c (or /c:HWND, or nothing) for its
// settings dialog; the letter in either case, after '/' or '-', and a window's number after ':' or
// as the next argument.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veldrim::app {

struct ScrCommand {
  enum class Kind { Show, Preview, Configure };
  Kind kind = Kind::Configure;
  // The preview pane, or the window the dialog belongs to.
  std::optional<std::uintptr_t> window;
};

// How the arguments are written, for the usage line.
inline constexpr const char* kScrUsage = "Usage: veldrim.scr [/s | /p HWND | /c[:HWND]]";

// Reads the arguments after the program's name. Gives nothing, with `error` saying what is wrong,
// for any other form.
std::optional<ScrCommand> ParseScrArguments(const std::vector<std::string>& arguments,
                                            std::string& error);

}  // namespace veldrim::app
