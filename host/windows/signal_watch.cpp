#include "host/os/signal_watch.h"

#include <windows.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <vector>

#include "host/os/descriptor.h"
#include "host/os/pipe.h"

namespace veldrim::os {

namespace {

// The console's events play the terminating signals' part: Ctrl+C and Ctrl+Break are SIGINT, as
// Ctrl+C is in a terminal; the console closed, the user logged off and the system shut down are
// SIGTERM, the end of the run through its end sequence.
int SignalOf(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
}

// The state the console's handler reads. Without a watch and not held, an event has the system's
// default end. Held (HoldSignals), it is kept for the next watch, the way a blocked signal stays
// pending; a live watch that is not held gets it at once.
std::mutex guard;
bool holding = false;
int watchWrite = -1;             // the live watch's pipe; -1 while none lives
std::vector<int> held;           // the signals held back, oldest first
HANDLE waitingThread = nullptr;  // the thread whose waits a signal cuts short

void Send(int fd, int signal) {
  const auto byte = static_cast<unsigned char>(signal);
  WriteSome(fd, &byte, 1);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int signal = SignalOf(event);
  {
    const std::lock_guard lock(guard);
    if (holding) {
      held.push_back(signal);
    } else if (watchWrite >= 0) {
      Send(watchWrite, signal);
      if (waitingThread != nullptr) CancelSynchronousIo(waitingThread);
    } else {
      return FALSE;
    }
  }
  // The system ends the process as soon as the handler of a closed console, a logoff or a shutdown
  // returns. It waits here instead, so that the run ends through its end sequence and its files
  // are made whole, as long as the system allows; the program's own end ends this thread too.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
  return TRUE;
}

void InstallHandler() {
  static const bool installed = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
  static_cast<void>(installed);
}

}  // namespace

void SignalWatch::HoldSignals() {
  InstallHandler();
  const std::lock_guard lock(guard);
  holding = true;
}

SignalWatch::SignalWatch(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  InstallHandler();
  if (!MakePipe(pipeRead_, pipeWrite_)) {
    // Without a watch the events keep their default meaning.
    const std::lock_guard lock(guard);
    holding = false;
    return;
  }
  try {
    thread_ = std::thread([this] { Watch(); });
  } catch (...) {
    // No thread to be had: the caller hears of it, and nothing is left open.
    CloseFd(pipeRead_);
    CloseFd(pipeWrite_);
    throw;
  }
  const std::lock_guard lock(guard);
  watchWrite = pipeWrite_;
  holding = false;
  for (const int signal : held) Send(pipeWrite_, signal);
  held.clear();
}

void SignalWatch::Install(int) {}

void SignalWatch::InterruptWaits() {
  if (!thread_.joinable()) return;
  HANDLE thread = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  const std::lock_guard lock(guard);
  if (waitingThread != nullptr) CloseHandle(waitingThread);
  waitingThread = thread;
}

SignalWatch::~SignalWatch() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(guard);
    watchWrite = -1;
    if (waitingThread != nullptr) CloseHandle(waitingThread);
    waitingThread = nullptr;
  }
  Send(pipeWrite_, 0);
  thread_.join();
  CloseFd(pipeRead_);
  CloseFd(pipeWrite_);
}

void SignalWatch::Watch() {
  // The pipe does not wait, so the watch waits for it.
  for (;;) {
    const int fds[] = {pipeRead_};
    bool ready[] = {false};
    if (WaitForInput(fds, ready, std::chrono::nanoseconds(-1)) < 0) return;
    unsigned char byte = 0;
    const long got = ReadSome(pipeRead_, &byte, 1);
    if (got < 0 && errno == EAGAIN) continue;
    if (got != 1 || byte == 0) return;
    onSignal_(byte);
  }
}

}  // namespace veldrim::os
