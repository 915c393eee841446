// A headless run that nothing watches draws its faces only when the program stops to look. Every
// way the program stops must find the screen a watched run shows, and leave the same state.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace veldrim::app
