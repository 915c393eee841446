#include "host/os/user_folders.h"

#include <cstdlib>

namespace veldrim::os {

const char* const kConfigHomeHelp = "$XDG_CONFIG_HOME, or ~/.config";

std::string ConfigHome() {
  // Only an absolute XDG_CONFIG_HOME counts. Otherwise the folder that it stands for by default is
  // used.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config";
  return "";
}

}  // namespace veldrim::os
