#include "host/os/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/os/stream_names.h"
#include "host/windows/wide.h"
#include "runtime/shown_text.h"

namespace veldrim::os {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string Reason(const std::string& path, int code) {
  return runtime::ShownText(path) + ": " + std::strerror(code);
}

// Why the system refused `path`, in the words the program uses on every system where it has them;
// errno is set to match. A file that another program holds open is said so in the system's words,
// since no code of the C library's tells it.
std::string SystemReason(const std::string& path, DWORD error) {
  errno = ErrnoOf(error);
  if (errno == EIO || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    return runtime::ShownText(path) + ": " + SystemMessage(error);
  }
  return Reason(path, errno);
}

// The descriptor that a path such as /dev/stdout or /dev/fd/3 names, or -1 for any other path.
// Such a name stands for one of the program's streams, whatever that is (a file too), so it is
// written in place: a copy of that descriptor goes on where the stream stands.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  return DescriptorAfter(path, "/dev/fd/");
}

// Whether the descriptor is open for writing. A closed standard stream stands in as the null device
// opened for reading, and must fail as the closed stream would.
bool IsWritable(int fd) {
  const HANDLE handle = HandleOf(fd);
  return handle != INVALID_HANDLE_VALUE &&
         (AccessOf(handle) & (FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE)) != 0;
}

std::string Folder(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  // The root of a drive keeps its separator: "C:" alone is the drive's current folder.
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::string Leaf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a path names, as the writes to it must treat it.
struct Found {
  bool exists = false;
  bool folder = false;
  bool readOnly = false;
  bool disk = true;    // false: a device or a pipe, written in place
  std::string target;  // the file written or replaced, its links followed
};

// The system's final name for an open file, in the form that every call takes: the long-path
// prefix that the system adds is taken off again where a plain name says the same.
std::string FinalName(HANDLE handle) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length + 1);
  }
  if (name.starts_with(L"\\\\?\\UNC\\")) {
    name = L"\\\\" + name.substr(8);
  } else if (name.starts_with(L"\\\\?\\") && name.size() >= 6 && name[5] == L':') {
    name = name.substr(4);
  }
  return Utf8(name);
}

// The whole name of `path` as the system reads it from the current folder.
std::string FullName(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return Utf8(full);
}

// Looks at what `path` names. Gives false, with the reason in `error`, when the system cannot say.
bool Find(const std::string& path, Found& found, std::string& error) {
  // Opened for no access at all, which any file allows, and a folder only with the backup flag.
  const HANDLE handle = CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) {
      // A missing folder on the way, or a name the system refuses: said when the file is made.
      if (code != ERROR_PATH_NOT_FOUND && code != ERROR_INVALID_NAME) {
        error = SystemReason(path, code);
        return false;
      }
    }
    found = Found{};
    found.target = FullName(path);
    return true;
  }
  found.exists = true;
  found.disk = GetFileType(handle) == FILE_TYPE_DISK;
  if (found.disk) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information)) {
      found.folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      found.readOnly = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    }
    found.target = FinalName(handle);
  }
  if (found.target.empty()) found.target = found.disk ? FullName(path) : path;
  CloseHandle(handle);
  return true;
}

// Whether the file that exists at `target` may be written by this process: the read-only mark,
// its permissions, and another program that holds it open without sharing it.
bool CheckWritable(const std::string& path, const Found& found, DWORD access, std::string& error) {
  if (found.folder) {
    error = Reason(path, EISDIR);
    errno = EISDIR;
    return false;
  }
  if (found.readOnly) {
    error = Reason(path, EACCES);
    errno = EACCES;
    return false;
  }
  const HANDLE handle = CreateFileW(Wide(found.target).c_str(), access, kShareAll, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = SystemReason(path, GetLastError());
    return false;
  }
  CloseHandle(handle);
  return true;
}

// A descriptor of the C library's for the handle, which it then owns; -1 (the handle closed) when
// none can be had.
int DescriptorFor(HANDLE handle, int flags) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

// A name beside `target` that no file has yet, made unique by the clock and the process.
std::string TemporaryName(const std::string& target, unsigned attempt) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  std::uint64_t mixed = static_cast<std::uint64_t>(counter.QuadPart) * 0x9E3779B97F4A7C15ULL ^
                        (std::uint64_t{GetCurrentProcessId()} << 20) ^ attempt;
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += kLetters[mixed % (sizeof kLetters - 1)];
    mixed /= sizeof kLetters - 1;
  }
  return Folder(target) + "\\." + Leaf(target) + "." + suffix;
}

}  // namespace

bool OutputFile::Prepare(std::string& error) {
  Abandon();
  if (path_.empty()) {
    error = "no file name given";
    return false;
  }
  if (const int named = NamedDescriptor(path_); named >= 0) {
    if (!IsWritable(named)) {
      error = Reason(path_, EBADF);
      return false;
    }
    inPlace_ = true;
    prepared_ = true;
    return true;
  }
  Found found;
  if (!Find(path_, found, error)) return false;
  if (found.exists && !found.disk) {
    // A device or a pipe is written in place, and opened only when the writing starts.
    target_ = found.target;
    inPlace_ = true;
    prepared_ = true;
    return true;
  }
  if (found.exists && !CheckWritable(path_, found, GENERIC_WRITE, error)) return false;
  inPlace_ = false;
  target_ = found.target;
  // Read and written, so that a recording can go back over what it wrote.
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string temporary;
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(target_, attempt);
    handle = CreateFileW(Wide(temporary).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    error = SystemReason(path_, GetLastError());
    return false;
  }
  fd_ = DescriptorFor(handle, _O_RDWR | _O_BINARY);
  if (fd_ < 0) {
    DeleteFileW(Wide(temporary).c_str());
    error = Reason(path_, EMFILE);
    return false;
  }
  temporary_ = temporary;
  prepared_ = true;
  return true;
}

int OutputFile::OpenDescriptor(std::string& error) {
  if (!prepared_) {
    error = path_ + ": not prepared";
    return -1;
  }
  int fd = -1;
  if (!inPlace_) {
    fd = _dup(fd_);
  } else if (const int named = NamedDescriptor(path_); named >= 0) {
    fd = _dup(named);
  } else {
    const HANDLE handle = CreateFileW(Wide(target_).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = SystemReason(path_, GetLastError());
      return -1;
    }
    fd = DescriptorFor(handle, _O_WRONLY | _O_BINARY);
  }
  if (fd < 0) error = Reason(path_, errno);
  return fd;
}

std::FILE* OutputFile::OpenStream(std::string& error) {
  const int fd = OpenDescriptor(error);
  if (fd < 0) return nullptr;
  std::FILE* stream = _fdopen(fd, "wb");
  if (stream == nullptr) {
    error = Reason(path_, errno);
    _close(fd);
  }
  return stream;
}

bool OutputFile::Commit(std::string& error) {
  if (!prepared_) {
    error = path_ + ": not prepared";
    return false;
  }
  if (inPlace_) {
    prepared_ = false;
    return true;
  }
  // The contents reach the disk before the name does, so that not even a crash of the system leaves
  // the target empty.
  const bool flushed = FlushFileBuffers(HandleOf(fd_)) != 0;
  const DWORD flushError = GetLastError();
  const int closed = _close(std::exchange(fd_, -1));
  if (!flushed || closed != 0) {
    error = flushed ? Reason(path_, errno) : SystemReason(path_, flushError);
    Abandon();
    return false;
  }
  const std::wstring temporary = Wide(temporary_);
  const std::wstring target = Wide(target_);
  // A file there is replaced whole, keeping its permissions, owner and attributes. If the system
  // fails halfway, the old file is left under the backup's name, and is put back.
  const std::wstring backup = temporary + L".old";
  if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(),
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    DeleteFileW(backup.c_str());
    temporary_.clear();
    prepared_ = false;
    return true;
  }
  DWORD code = GetLastError();
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
  } else if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
    // No file to replace: the temporary takes the name.
    if (MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      temporary_.clear();
      prepared_ = false;
      return true;
    }
    code = GetLastError();
  }
  error = SystemReason(path_, code);
  Abandon();
  return false;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) _close(std::exchange(fd_, -1));
  if (!temporary_.empty()) DeleteFileW(Wide(temporary_).c_str());
  temporary_.clear();
  prepared_ = false;
}

bool CanAppendTo(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  Found found;
  if (!Find(path, found, error)) return false;
  if (found.exists) return !found.disk || CheckWritable(path, found, FILE_APPEND_DATA, error);
  const DWORD folder = GetFileAttributesW(Wide(Folder(found.target)).c_str());
  if (folder == INVALID_FILE_ATTRIBUTES || (folder & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = Reason(path, folder == INVALID_FILE_ATTRIBUTES ? ENOENT : ENOTDIR);
    return false;
  }
  return true;
}

int OpenAppended(const std::string& path, std::string& error) {
  if (!CanAppendTo(path, error)) return -1;
  Found found;
  if (!Find(path, found, error)) return -1;
  // Opened for appending only, so that every write goes to the end, whoever else writes there.
  const HANDLE handle =
      CreateFileW(Wide(found.target).c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = SystemReason(path, GetLastError());
    return -1;
  }
  const int fd = DescriptorFor(handle, _O_WRONLY | _O_APPEND | _O_BINARY);
  if (fd < 0) error = Reason(path, errno);
  return fd;
}

int OpenEmptied(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name given";
    return -1;
  }
  if (const int named = NamedDescriptor(path); named >= 0) {
    const int fd = IsWritable(named) ? _dup(named) : -1;
    if (fd < 0) error = Reason(path, IsWritable(named) ? errno : EBADF);
    return fd;
  }
  Found found;
  if (!Find(path, found, error)) return -1;
  if (found.exists && found.disk && !CheckWritable(path, found, GENERIC_WRITE, error)) return -1;
  // Emptied in place rather than made anew, so that the file keeps its attributes and permissions.
  const HANDLE handle = CreateFileW(Wide(found.target).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    found.exists && !found.disk ? OPEN_EXISTING : OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = SystemReason(path, GetLastError());
    return -1;
  }
  if (GetFileType(handle) == FILE_TYPE_DISK && !SetEndOfFile(handle)) {
    error = SystemReason(path, GetLastError());
    CloseHandle(handle);
    return -1;
  }
  const int fd = DescriptorFor(handle, _O_WRONLY | _O_BINARY);
  if (fd < 0) error = Reason(path, errno);
  return fd;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
    const HANDLE handle = CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  const bool firstExists = identity(a, first);
  const bool secondExists = identity(b, second);
  if (firstExists != secondExists) return false;
  if (firstExists) {
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
  }
  // Names of files not there yet: the same whole name, letters of either case being one.
  const std::wstring firstName = Wide(FullName(a));
  const std::wstring secondName = Wide(FullName(b));
  return CompareStringOrdinal(firstName.c_str(), static_cast<int>(firstName.size()),
                              secondName.c_str(), static_cast<int>(secondName.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace veldrim::os
