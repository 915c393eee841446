#pragma once
// Files read whole and folders made, the way the system allows.

#include <string>

namespace veldrim::os {

// Opens the file at `path` for reading without waiting for a FIFO's writer (until one comes, the
// FIFO reads as an empty pipe). Gives -1 with errno when it cannot; a folder fails with EISDIR.
int OpenForReading(const std::string& path);
// Makes the one folder `path`; gives 0, or the system's code (errno) why it cannot. A folder
// already there is no failure.
int MakeFolder(const std::string& path);

// The characters that end a folder's name within a path: '/' on every system, and '\\' on Windows
// too, where both are taken.
extern const char* const kPathSeparators;
// The separator of the system's own paths, for a path the program makes below a system's folder.
extern const char kPathSeparator;

}  // namespace veldrim::os
