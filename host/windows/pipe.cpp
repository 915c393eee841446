#include "host/os/pipe.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "host/windows/wide.h"

namespace veldrim::os {

bool MakePipe(int& readEnd, int& writeEnd) {
  // Not inherited by the programs started, and neither end waits: a read of an empty pipe and a
  // write to a full one fail at once.
  int ends[2];
  if (_pipe(ends, 4096, _O_BINARY | _O_NOINHERIT) != 0) return false;
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  SetNamedPipeHandleState(HandleOf(ends[0]), &mode, nullptr, nullptr);
  SetNamedPipeHandleState(HandleOf(ends[1]), &mode, nullptr, nullptr);
  readEnd = ends[0];
  writeEnd = ends[1];
  return true;
}

}  // namespace veldrim::os
