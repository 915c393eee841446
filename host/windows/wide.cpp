/*
 * Converts between the program's UTF-8 text and the system's UTF-16, and turns system error codes
 * into errno values and message text. It also leads from a C library descriptor to its system
 * handle, and from a handle to the rights it was opened with. The functions share no changing
 * state beyond errno and the thread's last error.
 */
#include "host/windows/wide.h"

#include <io.h>
#include <winternl.h>

#include <cerrno>

namespace veldrim::os {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures. The length is given, so no terminating zero is counted and zeros
  // inside the text are kept.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8(const wchar_t* text) {
  if (text == nullptr || text[0] == L'\0') return {};
  // A length of -1 counts the terminating zero too: L"é" measures 3, and 2 bytes remain. A failed
  // call gives 0.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();  // the terminating zero
  return narrow;
}

std::string Utf8(const std::wstring& text) {
  return Utf8(text.c_str());
}

// EIO stands for any code without a match; SystemReason then shows the system's own message
// instead of strerror's.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_MOD_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_OPERATION_ABORTED:
      return EINTR;
    default:
      return EIO;
  }
}

// Call it straight after the failure, before another system call replaces the last error.
int SetErrnoFromLastError() {
  errno = ErrnoOf(GetLastError());
  return errno;
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // The system allocates the text, so it is freed below once copied.
  std::string message = length > 0 ? Utf8(text) : "system error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  // The system ends its messages with a full stop and a line break; the program's lines go on.
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

// The descriptor still owns the handle; closing the descriptor closes both.
HANDLE HandleOf(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

ACCESS_MASK AccessOf(HANDLE handle) {
  // Only the layer beneath the system's own calls keeps it.
  using QueryInformation = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, ULONG);
  static const auto query = reinterpret_cast<QueryInformation>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
  constexpr ULONG kFileAccessInformation = 8;
  IO_STATUS_BLOCK status{};
  ACCESS_MASK access = 0;
  if (query == nullptr ||
      query(handle, &status, &access, sizeof access, kFileAccessInformation) < 0) {
    // When the rights cannot be learned, all are reported, so IsWritable lets the stream through
    // and a write itself must fail.
    return GENERIC_ALL | FILE_ALL_ACCESS;
  }
  return access;
}

}  // namespace veldrim::os
