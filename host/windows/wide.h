#pragma once
// The conversions between the program's UTF-8 text and the system's wide text, and the system's
// error codes in the program's terms.

#include <windows.h>

#include <string>

namespace veldrim::os {

// The UTF-8 text as the system's wide text; invalid bytes become the replacement character.
std::wstring Wide(const std::string& text);
// The system's wide text as UTF-8.
std::string Utf8(const wchar_t* text);
std::string Utf8(const std::wstring& text);

// The C library's code (errno) for a system error, so that the program's messages read as on every
// other system; EIO for an error it has no code for.
int ErrnoOf(DWORD error);
// Sets errno from the system's last error, and gives the code set.
int SetErrnoFromLastError();
// The reason the system gives for `error`, in one line.
std::string SystemMessage(DWORD error);

// The system's handle behind the C library's descriptor `fd`; INVALID_HANDLE_VALUE when it is not
// open.
HANDLE HandleOf(int fd);

// The access that the handle was opened with; everything when the system cannot say.
ACCESS_MASK AccessOf(HANDLE handle);

}  // namespace veldrim::os
