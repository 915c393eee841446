// The keyboard handler on a machine thread of its own against the break check on the program's,
// as in the windowed machine; run under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/program.h"
#include "host/fd_console.h"
#include "tests/support/cells.h"
#include "tests/support/doubles.h"

namespace veldrim::app {
namespace {

using namespace std::chrono_literals;

// Key events come from another thread; the waits block until one arrives.
class ThreadedMachine final : public machine::Machine {
 public:
  explicit ThreadedMachine(std::unique_ptr<machine::Console> console)
      : Machine(std::move(console)) {}

  void Post(const machine::KeyEvent& event) {
    {
      std::lock_guard lock(mutex_);
      keyboard().Handle(event);
    }
    wake_.notify_all();
  }
  void Press(machine::KeyKind kind, bool ctrl, std::optional<machine::Keystroke> keystroke) {
    Post({kind, true, ctrl, false, keystroke});
    Post({kind, false, ctrl, false, std::nullopt});
  }
  bool waitingForKey() const { return waitingForKey_.load(); }

  machine::Speaker& speaker() override { return speaker_; }
  std::optional<machine::Keystroke> WaitKeystroke() override {
    std::unique_lock lock(mutex_);
    waitingForKey_ = true;
    wake_.wait(lock, [&] { return !keyboard().buffer.IsEmpty(); });
    waitingForKey_ = false;
    return keyboard().buffer.Take();
  }
  void WaitForRequest() override {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return keyboard().requests.load() != 0; });
  }
  machine::TimeOfDay ReadTimeOfDay() override { return {}; }

 protected:
  bool OpenDisplay() override { return true; }
  void RestoreDisplay() override {}

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> waitingForKey_{false};
  testing::CountingSpeaker speaker_;
};

template <typename Condition>
void AwaitOrFail(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(1ms);
  }
}

TEST(ThreadedBreak, PauseResumePrinterAndBreakFromAnotherThread) {
  const int null = open("/dev/null", O_RDWR);
  ThreadedMachine machine(std::make_unique<host::FdConsole>(null, null));
  Program program(machine);
  int exitCode = -1;
  std::thread programThread([&] { exitCode = program.Run(); });

  using machine::KeyKind;
  machine::KeyboardState& keyboard = machine.keyboard();
  // Once the animation runs: a break during start-up would write to the standard output instead of
  // the screen, and a slow machine (an emulated processor) may still be starting up here.
  AwaitOrFail([&] { return machine.screen().IsOpen(); });
  machine.Press(KeyKind::NumLock, true, std::nullopt);
  AwaitOrFail([&] { return keyboard.paused.load(); });
  machine.Press(KeyKind::PrintScreen, true, machine::Keystroke{0, 0x72});  // resumes, swallowed
  AwaitOrFail([&] { return !keyboard.paused.load(); });
  machine.Press(KeyKind::Break, true, std::nullopt);
  AwaitOrFail([&] { return machine.waitingForKey(); });  // the prompt
  machine.Press(KeyKind::Other, false, machine::Keystroke{'z', 0x2C});
  programThread.join();
  close(null);

  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(program.printerCopy());
  const auto pixels = testing::PixelsOf(machine.finalPicture());
  EXPECT_TRUE(testing::RowShows(pixels, 1, kBreakText, kConsoleColour));
  EXPECT_TRUE(testing::RowShows(pixels, 2, kPrompt, kConsoleColour));
}

}  // namespace
}  // namespace veldrim::app
