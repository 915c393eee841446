#include "host/os/descriptor.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "host/windows/wide.h"

namespace veldrim::os {

namespace {

// Whether the handle is a console's (its input or its screen).
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// The kind of an open handle. A character device that is no console is taken for the null device,
// the one such device a user names to a program (NUL); a serial port would read as it too.
FileKind KindOfHandle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return FileKind::Missing;
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION information{};
      if (GetFileInformationByHandle(handle, &information) &&
          (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileKind::Folder;
      }
      return FileKind::Regular;
    }
    case FILE_TYPE_PIPE:
      return FileKind::Fifo;
    case FILE_TYPE_CHAR:
      return IsConsole(handle) ? FileKind::Device : FileKind::NullDevice;
    default:
      return GetLastError() == NO_ERROR ? FileKind::Other : FileKind::Missing;
  }
}

// Whether a console's input holds a key to be read; the events that are no key (a click, a change
// of focus or size) are taken out, so that a wait is not ended by what gives nothing to read.
bool ConsoleHasKey(HANDLE console) {
  for (;;) {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!PeekConsoleInputW(console, &record, 1, &count) || count == 0) return false;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        record.Event.KeyEvent.uChar.UnicodeChar != 0) {
      return true;
    }
    ReadConsoleInputW(console, &record, 1, &count);
  }
}

// Whether a read of the handle would not wait: it has bytes, is at its end, or failed.
bool HasInput(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return true;
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
      return available > 0;
    }
    case FILE_TYPE_CHAR:
      if (IsConsole(handle)) return ConsoleHasKey(handle);
      return true;
    default:
      return true;
  }
}

}  // namespace

FileKind KindOf(int fd) {
  return KindOfHandle(HandleOf(fd));
}

FileKind KindAt(const char* path) {
  // Opened for no access at all, which any file allows, and a folder only with the backup flag.
  const HANDLE handle =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return FileKind::Missing;
  }
  const FileKind kind = KindOfHandle(handle);
  CloseHandle(handle);
  return kind;
}

long WriteSome(int fd, const void* bytes, std::size_t size) {
  const auto count = static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30));
  return _write(fd, bytes, count);
}

long ReadSome(int fd, void* bytes, std::size_t size) {
  const HANDLE handle = HandleOf(fd);
  const auto count = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE) {
    // A pipe read directly: one that does not wait says so as a POSIX one does, and a writer gone
    // is the end.
    DWORD got = 0;
    if (ReadFile(handle, bytes, count, &got, nullptr)) return static_cast<long>(got);
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return 0;
    errno = error == ERROR_NO_DATA ? EAGAIN : ErrnoOf(error);
    return -1;
  }
  return _read(fd, bytes, count);
}

long ReadAt(int fd, void* bytes, std::size_t size, std::int64_t offset) {
  const std::int64_t was = _lseeki64(fd, 0, SEEK_CUR);
  if (was < 0) return -1;
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  const long got = ReadSome(fd, bytes, size);
  const int code = errno;
  _lseeki64(fd, was, SEEK_SET);
  errno = code;
  return got;
}

std::int64_t Seek(int fd, std::int64_t offset, int whence) {
  // The system moves a pipe's or a console's position without complaint; on POSIX they cannot seek.
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    errno = ESPIPE;
    return -1;
  }
  return _lseeki64(fd, offset, whence);
}

std::int64_t SizeOf(int fd) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(HandleOf(fd), &size)) {
    SetErrnoFromLastError();
    return -1;
  }
  return size.QuadPart;
}

bool IsReadWrite(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const ACCESS_MASK access = AccessOf(handle);
  const bool reads = (access & (FILE_READ_DATA | GENERIC_READ)) != 0;
  const bool writes = (access & (FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE)) != 0;
  return reads && writes;
}

bool IsTerminal(int fd) {
  // The C library's _isatty says yes to every character device, the null device too.
  return IsConsole(HandleOf(fd));
}

int Close(int fd) {
  return _close(fd);
}

void CloseFd(int& fd) {
  if (fd >= 0) _close(fd);
  fd = -1;
}

std::FILE* OpenStream(int fd, const char* mode) {
  // The program's files are bytes: no line ends are translated.
  std::string binary = mode;
  if (binary.find('b') == std::string::npos) binary += 'b';
  return _fdopen(fd, binary.c_str());
}

int DescriptorOf(std::FILE* stream) {
  return _fileno(stream);
}

int WaitForInput(std::span<const int> fds, std::span<bool> ready,
                 std::chrono::nanoseconds timeout) {
  // A pipe cannot be waited on with the console and the files in one call, so each is looked at in
  // turn, in steps short against a frame.
  constexpr std::size_t kMost = 4;
  const std::size_t count = std::min(fds.size(), kMost);
  std::array<HANDLE, kMost> handles{};
  for (std::size_t i = 0; i < count; ++i) {
    handles[i] = fds[i] < 0 ? nullptr : HandleOf(fds[i]);
  }
  const ULONGLONG start = GetTickCount64();
  for (DWORD step = 0;; step = std::min<DWORD>(step + 1, 4)) {
    int got = 0;
    for (std::size_t i = 0; i < ready.size(); ++i) {
      ready[i] = i < count && handles[i] != nullptr && HasInput(handles[i]);
      got += ready[i] ? 1 : 0;
    }
    if (got > 0) return got;
    if (timeout.count() >= 0 &&
        GetTickCount64() - start >= static_cast<ULONGLONG>(timeout.count() / 1'000'000)) {
      return 0;
    }
    Sleep(step);
  }
}

}  // namespace veldrim::os
