#include "host/os/files.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string_view>

#include "host/os/stream_names.h"
#include "host/windows/wide.h"

namespace veldrim::os {

const char* const kPathSeparators = "/\\";
const char kPathSeparator = '\\';

namespace {

// The descriptor that /dev/stdin or /dev/fd/N names, or -1 for any other path. The system has no
// such names; the program gives them the meaning they have on POSIX, as it does for its outputs.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  return DescriptorAfter(path, "/dev/fd/");
}

}  // namespace

int OpenForReading(const std::string& path) {
  if (const int named = NamedDescriptor(path); named >= 0) return _dup(named);
  const std::wstring wide = Wide(path);
  // A folder cannot be opened as a file at all; it is said to be one, as on POSIX.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return -1;
  }
  // Shared for every access, so that a file another program writes (a log) can still be read.
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

int MakeFolder(const std::string& path) {
  if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS ? 0 : ErrnoOf(error);
}

}  // namespace veldrim::os
