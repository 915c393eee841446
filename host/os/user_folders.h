#pragma once
// The user's own folders, where the system keeps a user's files for each program.

#include <string>

namespace veldrim::os {

// The folder of the user's settings, the programs' folders within it; "" when the user has none.
std::string ConfigHome();

// That folder as a user reads it in the help, by the names the system gives it.
extern const char* const kConfigHomeHelp;

}  // namespace veldrim::os
