#pragma once
// Helpers to make a pipe that wakes a wait, and to close a file descriptor.

namespace veldrim::host {

// Makes a pipe whose ends close on exec and do not block. Gives false when no pipe can be had.
bool MakePipe(int& readEnd, int& writeEnd);
// Closes `fd` if it is open, and sets it to -1 to mark it closed.
void CloseFd(int& fd);

}  // namespace veldrim::host
