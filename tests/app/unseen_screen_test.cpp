// A headless run that nothing watches draws its faces only when the program stops to look, or when
// a looker of the machine's asks for them. Every way the program stops, and every such look, must
// find the screen a watched run shows, and leave the same state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/state_file.h"
#include "tests/support/run_fixture.h"

namespace veldrim::app {
namespace {

using testing::HeadlessRun;

struct Ending {
  const char* what;
  std::string keys;
  std::optional<std::string> input;
  std::function<void(physics::World&)> afterScene;
};

TEST(UnseenScreen, EveryEndingShowsWhatAWatchedRunShows) {
  const Ending endings[] = {
      {"a key within the first ten turns", "4:space"},
      {"a key long after", "2345:x"},
      {"the credit", "1001:?,1002:a"},
      {"a break", "37:ctrl+break,38:a"},
      {"a break while paused", "300:ctrl+numlock,301:ctrl+break,302:a"},
      {"a pause and its resuming key", "100:ctrl+numlock,150:a,2000:space"},
      {"the printer copy", "10:ctrl+prtsc,11:?,12:x"},
      {"the end of the key script while paused", "500:ctrl+numlock,501:shift"},
      {"the end of the standard input", "", ""},
      {"an error in the contacts of a later turn",
       "",
       {},
       [](physics::World& world) {
         // The other balls stand still, apart; ball 5 moves, in turn 5, onto where ball 1 has
         // moved in turn 1. Both under the report's text, so that the faces must be there first.
         for (std::int16_t i = 1; i <= physics::kBallCount; ++i) {
           world.balls(i) = {.mass = 1, .x = 60.0f * i, .y = 420, .radius = 20, .colour = i};
         }
         world.balls(1).x = world.balls(5).x = 100;
         world.balls(1).y = world.balls(5).y = 24;
         world.balls(1).vx = world.balls(5).vx = 60;
       }},
      {"an error in the drawing of a later turn",
       "",
       {},
       [](physics::World& world) { world.balls(3).radius = -1; }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    HeadlessRun unseen{.keys = ending.keys, .input = ending.input, .afterScene = ending.afterScene};
    HeadlessRun watched{.keys = ending.keys,
                        .input = ending.input,
                        .afterScene = ending.afterScene,
                        .watched = true};
    unseen.Execute();
    watched.Execute();
    EXPECT_FALSE(unseen.machine->ScreenIsWatched());
    EXPECT_TRUE(watched.machine->ScreenIsWatched());
    EXPECT_EQ(unseen.program->turns(), watched.program->turns());
    EXPECT_EQ(StateText(*unseen.program), StateText(*watched.program));
    EXPECT_TRUE(unseen.picture() == watched.picture());
  }
}

// Copies the screen at some turns. At its own moments it asks the machine to catch the screen up
// first, as a page's presenter does at each animation frame; otherwise it watches every turn.
class CopyingLooker final : public machine::TurnObserver {
 public:
  CopyingLooker(const HeadlessRun& run, bool ownMoments) : run_(run), ownMoments_(ownMoments) {}

  void OnTurn(std::int64_t turn, const machine::Screen& screen) override {
    // Turns 1 to 12, then every 7th, then gaps far longer than ten turns.
    if (!(turn <= 12 || (turn < 200 && turn % 7 == 0) || turn % 613 == 0)) return;
    auto before = std::make_unique<machine::Picture>();
    screen.CopyTo(*before);
    if (ownMoments_) run_.machine->CatchUpScreen();
    copies.push_back(std::make_unique<machine::Picture>());
    screen.CopyTo(*copies.back());
    caughtUp += *before != *copies.back();
  }
  void OnEnd(const machine::Picture&) override {}
  bool WatchesScreen() const override { return !ownMoments_; }

  std::vector<std::unique_ptr<machine::Picture>> copies;
  int caughtUp = 0;

 private:
  const HeadlessRun& run_;
  bool ownMoments_;
};

TEST(UnseenScreen, ALookerAtMomentsOfItsOwnFindsTheWatchedScreen) {
  const std::string keys = "3000:ctrl+numlock,3001:a,5000:space,5001:?,5002:x";
  HeadlessRun atOwnMoments{.keys = keys};
  HeadlessRun everyTurn{.keys = keys};
  CopyingLooker asking(atOwnMoments, true), watching(everyTurn, false);
  atOwnMoments.observer = &asking;
  everyTurn.observer = &watching;
  atOwnMoments.Execute();
  everyTurn.Execute();
  EXPECT_FALSE(atOwnMoments.machine->ScreenIsWatched());
  EXPECT_TRUE(everyTurn.machine->ScreenIsWatched());
  // The faces waited between the looks, and each look drew them.
  EXPECT_GT(asking.caughtUp, 20);
  EXPECT_EQ(watching.caughtUp, 0);
  ASSERT_EQ(asking.copies.size(), watching.copies.size());
  for (std::size_t i = 0; i < asking.copies.size(); ++i) {
    EXPECT_TRUE(*asking.copies[i] == *watching.copies[i]) << "look " << i;
  }
  EXPECT_EQ(StateText(*atOwnMoments.program), StateText(*everyTurn.program));
  EXPECT_TRUE(atOwnMoments.picture() == everyTurn.picture());
}

}  // namespace
}  // namespace veldrim::app
