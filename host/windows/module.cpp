#include "host/os/module.h"

#include <windows.h>

#include "host/windows/wide.h"

namespace veldrim::os {

void* LoadModule(const std::string& path, std::string& error) {
  // The module's own folder is searched for the libraries it needs, as the program's is for its.
  HMODULE module = LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) error = path + ": " + SystemMessage(GetLastError());
  return reinterpret_cast<void*>(module);
}

void* LoadLibraryIfThere(const char* name) {
  // Only the system's folder is searched: a library of that name planted in the current folder
  // must not be loaded in its place.
  return reinterpret_cast<void*>(
      LoadLibraryExW(Wide(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

void* FindSymbol(void* module, const char* name, std::string& error) {
  void* symbol = reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
  if (symbol == nullptr) error = std::string(name) + ": " + SystemMessage(GetLastError());
  return symbol;
}

}  // namespace veldrim::os
