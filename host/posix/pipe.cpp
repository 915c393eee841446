/*
 * Makes pipes whose ends never block and close on exec; on failure both outputs keep their values.
 */
#include "host/os/pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace veldrim::os {

bool MakePipe(int& readEnd, int& writeEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  readEnd = ends[0];
  writeEnd = ends[1];
  return true;
}

}  // namespace veldrim::os
