#include "host/os/signal_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "host/os/descriptor.h"
#include "host/os/pipe.h"

namespace veldrim::os {

namespace {

// The pipe's write end, which is all the signal handler touches: a plain word.
std::atomic<int> signalPipe{-1};

constexpr std::array<int, 3> kWatchedSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kWatchedSignals.size()> previousWatched{};

void OnWatchedSignal(int signal) {
  const int savedErrno = errno;
  const int fd = signalPipe.load(std::memory_order_relaxed);
  const auto byte = static_cast<unsigned char>(signal);
  if (fd >= 0) [[maybe_unused]]
    const ssize_t put = write(fd, &byte, 1);
  errno = savedErrno;
}

sigset_t WatchedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kWatchedSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void SignalWatch::HoldSignals() {
  const sigset_t set = WatchedSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatch::SignalWatch(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  const sigset_t set = WatchedSet();
  if (!MakePipe(pipeRead_, pipeWrite_)) {
    // Without a watch the signals keep their default meaning.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return;
  }
  // The watch thread blocks on the pipe, so its read end must block.
  fcntl(pipeRead_, F_SETFL, 0);
  try {
    thread_ = std::thread([this] {
      // The signals go to the other threads, so that one can cut short their waits.
      const sigset_t held = WatchedSet();
      pthread_sigmask(SIG_BLOCK, &held, nullptr);
      Watch();
    });
  } catch (...) {
    // No thread to be had: the caller hears of it, and nothing is left open.
    CloseFd(pipeRead_);
    CloseFd(pipeWrite_);
    throw;
  }
  signalPipe.store(pipeWrite_, std::memory_order_relaxed);
  for (std::size_t i = 0; i < kWatchedSignals.size(); ++i) {
    sigaction(kWatchedSignals[i], nullptr, &previousWatched[i]);
  }
  Install(SA_RESTART);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void SignalWatch::Install(int flags) {
  struct sigaction action {};
  action.sa_handler = OnWatchedSignal;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  for (const int signal : kWatchedSignals) sigaction(signal, &action, nullptr);
}

void SignalWatch::InterruptWaits() {
  if (thread_.joinable()) Install(0);
}

SignalWatch::~SignalWatch() {
  if (!thread_.joinable()) return;
  for (std::size_t i = 0; i < kWatchedSignals.size(); ++i) {
    sigaction(kWatchedSignals[i], &previousWatched[i], nullptr);
  }
  signalPipe.store(-1, std::memory_order_relaxed);
  const unsigned char stop = 0;
  [[maybe_unused]] const ssize_t put = write(pipeWrite_, &stop, 1);
  thread_.join();
  CloseFd(pipeRead_);
  CloseFd(pipeWrite_);
}

void SignalWatch::Watch() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = read(pipeRead_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || byte == 0) return;
    onSignal_(byte);
  }
}

}  // namespace veldrim::os
