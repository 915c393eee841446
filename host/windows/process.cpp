#include "host/os/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "host/windows/wide.h"

namespace veldrim::os {

namespace {

// The console's code page for output as the program found it, put back as it ends: the console
// outlives the program, and its other programs expect their own.
UINT startingOutputPage = 0;

void RestoreOutputPage() {
  if (startingOutputPage != 0) SetConsoleOutputCP(startingOutputPage);
}

// Gives the standard stream `fd` the handle `handle`, the system's idea of the stream too.
void Give(int fd, HANDLE handle) {
  const int opened =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), fd == 0 ? _O_RDONLY : _O_WRONLY);
  if (opened < 0) {
    CloseHandle(handle);
    return;
  }
  if (opened != fd) {
    _dup2(opened, fd);
    _close(opened);
  }
  SetStdHandle(fd == 0   ? STD_INPUT_HANDLE
               : fd == 1 ? STD_OUTPUT_HANDLE
                         : STD_ERROR_HANDLE,
               HandleOf(fd));
}

// A standard stream that the program was started without. Started from a console (a window
// program, from cmd.exe), it is the console's, so that --help and the errors reach the user; a
// program started from Explorer has none, and the stream gets a stand-in that fails as a closed
// one does: the null device, open the other way.
void ProvideStream(int fd, bool console) {
  std::FILE* const streams[] = {stdin, stdout, stderr};
  const bool input = fd == 0;
  const wchar_t* name = console ? (input ? L"CONIN$" : L"CONOUT$") : L"NUL";
  // A console's streams are opened both ways, as its modes need; the stand-in only the wrong way.
  const DWORD access =
      console ? GENERIC_READ | GENERIC_WRITE : (input ? GENERIC_WRITE : GENERIC_READ);
  const HANDLE handle = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  Give(fd, handle);
  // The C library's stream follows, where it was made without a descriptor.
  if (console && _fileno(streams[fd]) != fd) _wfreopen(name, input ? L"r" : L"w", streams[fd]);
}

// Lets a call of the C library's with a descriptor that is not open fail with EBADF, as it does on
// POSIX, where the library would otherwise end the program.
void IgnoreBadParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

}  // namespace

void PrepareProcess() {
  _set_invalid_parameter_handler(IgnoreBadParameter);
  // A window program is started without streams; one started from a console takes that console's.
  bool missing = false;
  for (int fd = 0; fd <= 2; ++fd) missing = missing || HandleOf(fd) == INVALID_HANDLE_VALUE;
  const bool console = missing && AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (HandleOf(fd) == INVALID_HANDLE_VALUE) ProvideStream(fd, console);
  }
  // The streams carry bytes as on every other system: no line end is translated, so that a
  // recording or a state written to standard output is the same file.
  for (int fd = 0; fd <= 2; ++fd) {
    if (HandleOf(fd) != INVALID_HANDLE_VALUE) _setmode(fd, _O_BINARY);
  }
  // The program's text is UTF-8, and so is what the console shows.
  startingOutputPage = GetConsoleOutputCP();
  if (startingOutputPage != 0 && startingOutputPage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    std::atexit(RestoreOutputPage);
  }
  // A library that fails to load must not stop the program with a dialog of the system's.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

std::vector<std::string> ProgramArguments(int, char**) {
  // The C library's arguments are in the user's code page, which cannot hold every name; the wide
  // ones can.
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string program = Utf8(path);
  const std::size_t slash = program.find_last_of("\\/");
  return slash == std::string::npos ? "." : program.substr(0, slash);
}

}  // namespace veldrim::os
