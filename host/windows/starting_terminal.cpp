#include "host/os/starting_terminal.h"

#include <windows.h>

#include <array>

#include "host/windows/wide.h"

namespace veldrim::os {

namespace {

// What the crash handler may touch: the console and its modes, written before the flag is set.
std::atomic<bool> rawModeOn{false};
HANDLE savedConsole = nullptr;
DWORD savedModes = 0;

// Puts the console's modes back when the program crashes during a raw read; the console outlives
// the program, and must not be left raw for the shell.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  if (rawModeOn.load(std::memory_order_relaxed)) SetConsoleMode(savedConsole, savedModes);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Keeps the console's input raw (no line editing, no echo, Ctrl+C a key) for the length of one
// read, with the crash handler in place meanwhile.
class RawMode {
 public:
  RawMode(HANDLE console, DWORD modes) {
    savedConsole = console;
    savedModes = modes;
    previous_ = SetUnhandledExceptionFilter(OnCrash);
    rawModeOn.store(true, std::memory_order_relaxed);
    const DWORD raw =
        modes & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    ok_ = SetConsoleMode(console, raw) != 0;
  }
  ~RawMode() {
    // Unread events of the key (its release) must not reach the shell.
    FlushConsoleInputBuffer(savedConsole);
    SetConsoleMode(savedConsole, savedModes);
    rawModeOn.store(false, std::memory_order_relaxed);
    SetUnhandledExceptionFilter(previous_);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool ok() const { return ok_; }

 private:
  LPTOP_LEVEL_EXCEPTION_FILTER previous_ = nullptr;
  bool ok_ = false;
};

// The first byte a terminal sends for the key: the character's first in UTF-8, and an escape for
// a key with no character (an arrow, a function key), whose sequence starts with one. Nothing for
// a key that is only a modifier.
std::optional<std::uint8_t> FirstByte(const KEY_EVENT_RECORD& key) {
  const wchar_t character = key.uChar.UnicodeChar;
  if (character != 0) {
    const std::string text = Utf8(std::wstring(1, character));
    return text.empty() ? std::nullopt : std::optional<std::uint8_t>(text[0]);
  }
  switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return std::nullopt;
    default:
      return std::uint8_t{0x1b};
  }
}

}  // namespace

StartingTerminal::StartingTerminal(int inputFd) : inputFd_(inputFd) {}

StartingTerminal::~StartingTerminal() = default;

bool StartingTerminal::IsTerminal() const {
  DWORD modes = 0;
  return GetConsoleMode(HandleOf(inputFd_), &modes) != 0;
}

std::optional<std::uint8_t> StartingTerminal::ReadKey() {
  if (interrupted_.load(std::memory_order_acquire)) return std::nullopt;
  const HANDLE console = HandleOf(inputFd_);
  DWORD modes = 0;
  if (!GetConsoleMode(console, &modes)) return std::nullopt;
  RawMode raw(console, modes);
  if (!raw.ok()) return std::nullopt;
  for (;;) {
    // The console's input is waited on in steps, and an Interrupt from another thread is seen
    // between them.
    const DWORD waited = WaitForSingleObject(console, 20);
    if (interrupted_.load(std::memory_order_acquire)) return std::nullopt;
    if (waited == WAIT_TIMEOUT) continue;
    if (waited != WAIT_OBJECT_0) return std::nullopt;
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!ReadConsoleInputW(console, &record, 1, &count)) return std::nullopt;
    if (count != 1 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    if (const auto byte = FirstByte(record.Event.KeyEvent)) return byte;
  }
}

void StartingTerminal::Interrupt() {
  interrupted_.store(true, std::memory_order_release);
}

}  // namespace veldrim::os
