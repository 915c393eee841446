#pragma once

namespace veldrim::host {

// A pipe whose ends close on exec and do not block; false when none can be had.
bool MakePipe(int& readEnd, int& writeEnd);
// Closes fd if open and marks it closed.
void CloseFd(int& fd);

}  // namespace veldrim::host
