/*
 * Loads shared libraries and looks up their symbols, giving null on failure.
 */
#include "host/os/module.h"

#include <dlfcn.h>

namespace veldrim::os {

void* LoadModule(const std::string& path, std::string& error) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : path;
  }
  return module;
}

void* LoadLibraryIfThere(const char* name) {
  // A missing library is no error here, so no reason is reported.
  return dlopen(name, RTLD_LAZY | RTLD_LOCAL);
}

void* FindSymbol(void* module, const char* name, std::string& error) {
  // Clears any older error, so that the reason read below belongs to this lookup.
  dlerror();
  void* symbol = dlsym(module, name);
  if (symbol == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : name;
  }
  return symbol;
}

}  // namespace veldrim::os
