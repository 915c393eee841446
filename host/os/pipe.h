#pragma once
// The pipe that wakes a thread waiting on a descriptor: a byte written to one end ends the wait.

namespace veldrim::os {

// Makes a pipe whose ends close on exec and do not block. Gives false when no pipe can be had.
bool MakePipe(int& readEnd, int& writeEnd);

}  // namespace veldrim::os
