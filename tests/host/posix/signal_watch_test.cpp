/*
 * Raises three signals under a live watch, waits until its callback has reported them in order,
 * and checks that the end of the watch restores the handler of SIGHUP.
 */
#include "host/os/signal_watch.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace veldrim::os {
namespace {

TEST(SignalWatch, HandsEachSignalToItsThreadAndPutsTheOldHandlerBack) {
  struct sigaction original {};
  sigaction(SIGHUP, nullptr, &original);
  std::mutex mutex;
  std::condition_variable seen;
  std::vector<int> signals;
  {
    SignalWatch watch([&](int signal) {
      std::lock_guard lock(mutex);
      signals.push_back(signal);
      seen.notify_all();
    });
    // Raised only once the watch exists, since the default action of each of these signals ends
    // the process.
    raise(SIGTERM);
    raise(SIGHUP);
    raise(SIGINT);
    // Declared after the watch and so released before the watch is destroyed, which leaves the
    // mutex free for the callback.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(seen.wait_for(lock, std::chrono::seconds(10), [&] { return signals.size() == 3; }));
  }
  EXPECT_EQ(signals, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
  struct sigaction now {};
  sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, original.sa_handler);
}

}  // namespace
}  // namespace veldrim::os
