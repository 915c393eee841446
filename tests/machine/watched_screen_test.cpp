// Whether the machine's screen counts as watched, for each kind of looker it may have.

#include <gtest/gtest.h>

#include <memory>

#include "machine/machine.h"
#include "tests/support/doubles.h"

namespace veldrim::machine {
namespace {

// Claims to be a console on both sides, yet reports the end of input at once and drops output, so
// a machine can be built without a terminal.
class NoConsole final : public Console {
 public:
  bool InputIsConsole() const override { return true; }
  bool OutputIsConsole() const override { return true; }
  int PollInputChar() override { return kEnd; }
  int ReadInputChar() override { return kEnd; }
  void Write(std::string_view) override {}
};

// A machine whose waits return immediately and whose display always opens, so no test can block.
// The constructor arguments choose the looker: change tracking on the screen stands for a
// presenter, and PresentOnlyCaughtUp marks one that looks only after a catch-up.
class LookingMachine final : public Machine {
 public:
  LookingMachine(bool presenter, bool presentsCaughtUp) : Machine(std::make_unique<NoConsole>()) {
    screen().SetChangeTracking(presenter);
    if (presentsCaughtUp) PresentOnlyCaughtUp();
  }
  Speaker& speaker() override { return speaker_; }
  std::optional<Keystroke> WaitKeystroke() override { return std::nullopt; }
  void WaitForRequest() override {}
  TimeOfDay ReadTimeOfDay() override { return {}; }

 protected:
  bool OpenDisplay() override { return true; }
  void RestoreDisplay() override {}

 private:
  testing::CountingSpeaker speaker_;
};

// Ignores the turns and the end; what counts here is its fixed answer to WatchesScreen.
class Observer final : public TurnObserver {
 public:
  explicit Observer(bool watches) : watches_(watches) {}
  void OnTurn(std::int64_t, const Screen&) override {}
  void OnEnd(const Picture&) override {}
  bool WatchesScreen() const override { return watches_; }

 private:
  bool watches_;
};

TEST(WatchedScreen, OnlyALookerThatNeverAsksForACatchUpWatches) {
  struct Case {
    const char* what;
    bool presenter, presentsCaughtUp;
    int observer;  // 0 none, 1 one that reads every turn, 2 one that asks first
    bool watched;
  };
  const Case cases[] = {
      {"nothing looks", false, false, 0, false},
      {"a presenter that may look at any time", true, false, 0, true},
      {"a presenter that looks only once caught up", true, true, 0, false},
      {"a watcher of every turn", false, false, 1, true},
      {"a watcher that asks first", false, false, 2, false},
      {"a presenter that asks first beside a watcher of every turn", true, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookingMachine machine(c.presenter, c.presentsCaughtUp);
    // Kinds 1 and 2 differ only in this flag. For kind 0 the object exists but is not added, so
    // the machine has no observer.
    Observer observer(c.observer == 1);
    if (c.observer) machine.AddObserver(&observer);
    // One watching looker is enough: in the last row the presenter that asks first does not cancel
    // the observer that reads every turn.
    EXPECT_EQ(machine.ScreenIsWatched(), c.watched);
  }
}

TEST(WatchedScreen, ALookersCatchUpIsTheProgramsCall) {
  LookingMachine machine(true, true);
  machine.CatchUpScreen();  // nothing handed over yet: nothing to do
  int calls = 0;
  // The callback is a plain function with a context pointer, so the lambda captures nothing and
  // reaches the counter through &calls.
  machine.SetScreenCatchUp({[](void* count) { ++*static_cast<int*>(count); }, &calls});
  machine.CatchUpScreen();
  // A repeated request has to run the callback again rather than be merged with the one before,
  // hence the count of 2.
  machine.CatchUpScreen();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace veldrim::machine
