#include "app/program.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/support/cells.h"
#include "tests/support/run_fixture.h"

namespace veldrim::app {
namespace {

using testing::HeadlessRun;
using testing::PixelsOf;
using testing::RowShows;

// Puts ball 2 where ball 1 will stand after its first move, so that the first turn's contact
// search collides two balls with one centre.
void OneCentre(physics::World& world) {
  physics::Ball& a = world.balls(1);
  world.balls(2).x = a.x + a.vx;
  world.balls(2).y = a.y + a.vy;
}

TEST(StopWithError, CoincidentCentresReportOverflowAndExitZero) {
  HeadlessRun first{.keys = "", .outputToFile = true, .afterScene = OneCentre};
  first.Execute();
  EXPECT_EQ(first.exitCode, 0);
  const std::regex report(
      "\nOverflow in line No line number in module VELDRIM  at address [0-9A-F]{4}:[0-9A-F]{4}\n");
  EXPECT_TRUE(std::regex_match(first.output, report)) << first.output;
  EXPECT_EQ(first.program->turns(), 1);
  // The address names the failing call, the same from run to run.
  HeadlessRun second{.keys = "", .outputToFile = true, .afterScene = OneCentre};
  EXPECT_EQ(second.Execute().output, first.output);
}

TEST(StopWithError, OnTheScreenTheReportAndThePromptFollowTheCursor) {
  HeadlessRun run{.keys = "", .afterScene = OneCentre};
  run.Execute();
  EXPECT_EQ(run.exitCode, 0);
  const auto pixels = PixelsOf(run.picture());
  EXPECT_TRUE(RowShows(pixels, 2, "Overflow in line No line number in module VELDRIM  at address ",
                       kConsoleColour));
  EXPECT_TRUE(RowShows(pixels, 3, "       ", kConsoleColour));
  EXPECT_TRUE(RowShows(pixels, 4, kPrompt, kConsoleColour));
}

TEST(ClosingDialogue, QuestionMarkShowsTheCreditOnRowTwo) {
  HeadlessRun run{.keys = "20:space,21:?,22:x"};
  run.Execute();
  EXPECT_EQ(run.program->turns(), 20);
  const auto pixels = PixelsOf(run.picture());
  EXPECT_TRUE(RowShows(pixels, 1, kFarewell, 4));
  EXPECT_TRUE(RowShows(pixels, 2, kCredit, 4));
}

TEST(ClosingDialogue, KeysThatDoNotAskForTheCredit) {
  struct Case {
    const char* keys;
    bool credit;
  } const cases[] = {
      {"5:?", false},       // the key that ends the animation is consumed
      {"5:a,6:up", false},  // an extended key is not "?"
      {"5:a,6:/", false},   // nor the key a question mark shares
      {"5:a,5:?", true},    // typed ahead: shown at once
      {"5:a,5:?,5:b", true},
  };
  for (const Case& c : cases) {
    HeadlessRun run{.keys = c.keys};
    run.Execute();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.program->turns(), 5) << c.keys;
    const auto pixels = PixelsOf(run.picture());
    EXPECT_TRUE(RowShows(pixels, 1, kFarewell, 4)) << c.keys;
    EXPECT_EQ(RowShows(pixels, 2, kCredit, 4), c.credit) << c.keys;
  }
}

TEST(Redirection, InputFromAFileAndOutputToAFile) {
  HeadlessRun keyed{.keys = "", .input = "q?", .outputToFile = true};
  keyed.Execute();
  EXPECT_EQ(keyed.program->turns(), 1);
  EXPECT_EQ(keyed.output, std::string(kFarewell) + "\n" + std::string(kCredit) + "\n");

  HeadlessRun empty{.keys = "", .input = "", .outputToFile = true};
  empty.Execute();
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.program->turns(), 1);
  EXPECT_EQ(empty.output, "");

  // The end of the input during the closing dialogue ends the program without the prompt.
  HeadlessRun once{.keys = "", .input = "k", .outputToFile = true};
  EXPECT_EQ(once.Execute().output, std::string(kFarewell) + "\n");
}

TEST(RunTurn, TheFirstTurnTakesBallOneAndTheCycleWraps) {
  HeadlessRun one{.keys = "1:a"};
  one.Execute();
  EXPECT_EQ(one.program->world().current, 1);
  HeadlessRun ten{.keys = "10:a"};
  EXPECT_EQ(ten.Execute().program->world().current, 10);
  HeadlessRun eleven{.keys = "11:a"};
  EXPECT_EQ(eleven.Execute().program->world().current, 1);
}

TEST(UserBreak, BreakDuringTheAnimationShowsBreakAndThePrompt) {
  HeadlessRun run{.keys = "40:ctrl+break,41:a"};
  run.Execute();
  EXPECT_EQ(run.exitCode, 0);
  // Pressed before turn 40's poll, acted on at the first step of turn 41.
  EXPECT_EQ(run.program->turns(), 41);
  const auto pixels = PixelsOf(run.picture());
  EXPECT_TRUE(RowShows(pixels, 1, kBreakText, kConsoleColour));
  EXPECT_TRUE(RowShows(pixels, 2, kPrompt, kConsoleColour));
}

}  // namespace
}  // namespace veldrim::app
