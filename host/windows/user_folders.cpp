#include "host/os/user_folders.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "host/windows/wide.h"

namespace veldrim::os {

const char* const kConfigHomeHelp = "%APPDATA%";

std::string ConfigHome() {
  // The user's roaming application data (%APPDATA%), which follows the user from machine to
  // machine, as settings should.
  wchar_t* folder = nullptr;
  std::string home;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK) {
    home = Utf8(folder);
  }
  CoTaskMemFree(folder);
  return home;
}

}  // namespace veldrim::os
