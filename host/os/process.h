#pragma once
// The process as the system starts it: its standard streams, the signals a write may raise, and
// where the program lies.

#include <string>
#include <vector>

namespace veldrim::os {

// Readies the process for the program: a reader that goes away, or a file that grows past the
// size limit, fails the write instead of ending the program; a closed standard stream gets a
// stand-in that fails as the closed one did, so that no file the program opens takes its number
// and receives what was meant for the stream.
void PrepareProcess();

// The program's arguments as UTF-8 text, the program's name first. Where the system hands
// `argv` over in another encoding, they are taken from the system in full instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The folder of the running program, as the system names it; "." when it cannot be had.
std::string ProgramFolder();

}  // namespace veldrim::os
