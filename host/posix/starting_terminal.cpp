#include "host/os/starting_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "host/os/descriptor.h"
#include "host/os/pipe.h"

namespace veldrim::os {

namespace {

// What the signal handler may touch: a plain word, and a copy of the modes that is written before
// the word is set.
std::atomic<bool> rawModeOn{false};
termios savedModes{};
int savedModesFd = -1;

constexpr std::array<int, 6> kFatalSignals{SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Puts the terminal's modes back on a fatal signal during a raw read, then raises the signal again
// with its default action. A fatal signal must not leave the terminal raw.
void OnFatalSignal(int signal) {
  if (rawModeOn.load(std::memory_order_relaxed)) tcsetattr(savedModesFd, TCSANOW, &savedModes);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Keeps the terminal in raw mode for the length of one read, with the fatal-signal handler in place
// meanwhile.
class RawMode {
 public:
  RawMode(int fd, const termios& modes) {
    savedModes = modes;
    savedModesFd = fd;
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
      sigaction(kFatalSignals[i], &action, &previous_[i]);
    }
    rawModeOn.store(true, std::memory_order_relaxed);
    termios raw = modes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ok_ = tcsetattr(fd, TCSANOW, &raw) == 0;
  }
  ~RawMode() {
    // Unread bytes of the key (the rest of an escape sequence) must not reach the shell.
    tcsetattr(savedModesFd, TCSAFLUSH, &savedModes);
    rawModeOn.store(false, std::memory_order_relaxed);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
      sigaction(kFatalSignals[i], &previous_[i], nullptr);
    }
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool ok() const { return ok_; }

 private:
  std::array<struct sigaction, kFatalSignals.size()> previous_{};
  bool ok_ = false;
};

}  // namespace

StartingTerminal::StartingTerminal(int inputFd) : inputFd_(inputFd) {
  MakePipe(wakeRead_, wakeWrite_);
}

StartingTerminal::~StartingTerminal() {
  CloseFd(wakeRead_);
  CloseFd(wakeWrite_);
}

bool StartingTerminal::IsTerminal() const {
  return isatty(inputFd_) == 1;
}

std::optional<std::uint8_t> StartingTerminal::ReadKey() {
  if (interrupted_.load(std::memory_order_acquire) || wakeRead_ < 0) return std::nullopt;
  termios modes{};
  if (!IsTerminal() || tcgetattr(inputFd_, &modes) != 0) return std::nullopt;
  RawMode raw(inputFd_, modes);
  if (!raw.ok()) return std::nullopt;
  for (;;) {
    std::array<pollfd, 2> fds{{{inputFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (fds[1].revents != 0 || interrupted_.load(std::memory_order_acquire)) return std::nullopt;
    if (fds[0].revents == 0) continue;
    unsigned char byte = 0;
    const ssize_t got = read(inputFd_, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return std::nullopt;
  }
}

void StartingTerminal::Interrupt() {
  interrupted_.store(true, std::memory_order_release);
  const unsigned char byte = 1;
  if (wakeWrite_ >= 0) [[maybe_unused]]
    const ssize_t put = write(wakeWrite_, &byte, 1);
}

}  // namespace veldrim::os
