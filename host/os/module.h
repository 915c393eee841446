#pragma once
// Modules loaded as the program runs: a library of ours, or a function of another library's that
// the program may do without.

#include <string>

namespace veldrim::os {

// Loads the module at `path`, every symbol bound now, so that a module that does not fit fails here
// and not midway. Gives its handle, kept loaded until the program ends, or nullptr with the
// system's reason in `error`.
void* LoadModule(const std::string& path, std::string& error);
// Loads a library by its name if the system has it, for a function it may lack; nullptr if not.
void* LoadLibraryIfThere(const char* name);
// The address of the symbol `name` in a loaded module, or nullptr with the reason in `error`.
void* FindSymbol(void* module, const char* name, std::string& error);

}  // namespace veldrim::os
