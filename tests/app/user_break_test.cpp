#include <gtest/gtest.h>

#include <string>

#include "app/state_file.h"
#include "tests/support/cells.h"
#include "tests/support/run_fixture.h"

namespace veldrim::app {
namespace {

using testing::HeadlessRun;
using testing::PixelsOf;
using testing::RowShows;

class RecordingPrinter final : public machine::Printer {
 public:
  void Print(std::string_view text) override { printed += text; }
  std::string printed;
};

std::string StateAfter(const std::string& keys) {
  HeadlessRun run{.keys = keys};
  run.Execute();
  EXPECT_EQ(run.exitCode, 0) << keys;
  return StateText(*run.program);
}

TEST(UserBreak, BreakWhileTheClosingDialogueWaitsActsAfterTheKey) {
  // The "?" read during the wait is not tested: the break comes first.
  HeadlessRun run{.keys = "10:space,11:ctrl+break,12:?"};
  run.Execute();
  const auto pixels = PixelsOf(run.picture());
  EXPECT_TRUE(RowShows(pixels, 1, kFarewell, 4));
  EXPECT_TRUE(RowShows(pixels, 2, kBreakText, kConsoleColour));
  EXPECT_TRUE(RowShows(pixels, 3, kPrompt, kConsoleColour));
}

TEST(UserBreak, RedirectedOutputTakesBreakWithoutThePrompt) {
  HeadlessRun run{.keys = "10:ctrl+break", .outputToFile = true};
  run.Execute();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kBreakText);
}

TEST(Pause, FreezesTheBallsAndTheResumingKeyIsConsumed) {
  const std::string plain = StateAfter("200:space");
  // Paused at turn 101; the next key resumes at once whatever its turn, and is swallowed.
  EXPECT_EQ(StateAfter("100:ctrl+numlock,150:a,200:space"), plain);
  // Keys that do not resume, then Ctrl+Break, which resumes instead of stopping.
  EXPECT_EQ(StateAfter("100:ctrl+numlock,101:shift,101:ctrl,101:alt,101:insert,101:capslock,"
                       "101:numlock,101:scrolllock,102:ctrl+break,200:space"),
            plain);
}

TEST(Pause, KeysThatDoNotResumeLeaveTheProgramPaused) {
  // With only such keys left the script runs out while paused, which ends the program there.
  HeadlessRun run{.keys = "100:ctrl+numlock,101:shift,101:alt,101:insert,101:numlock"};
  run.Execute();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.program->turns(), 101);
  EXPECT_FALSE(RowShows(PixelsOf(run.picture()), 1, kFarewell, 4));
}

TEST(PrinterCopy, CtrlPrtScSwitchesItAndPressedAgainSwitchesItBack) {
  // The keystroke of Ctrl+PrtSc reaches the buffer, so it also ends the animation.
  RecordingPrinter once;
  HeadlessRun on{.keys = "10:ctrl+prtsc,11:?,12:x", .printer = &once};
  on.Execute();
  EXPECT_TRUE(on.program->printerCopy());
  EXPECT_EQ(once.printed, std::string(kFarewell) + "\r\n" + std::string(kCredit) + "\r\n");
  // Pressed while paused it resumes too; pressed again later it switches the copy off before the
  // closing text.
  RecordingPrinter twice;
  HeadlessRun off{.keys = "10:ctrl+numlock,11:ctrl+prtsc,20:ctrl+prtsc,21:x", .printer = &twice};
  off.Execute();
  EXPECT_FALSE(off.program->printerCopy());
  EXPECT_EQ(off.program->turns(), 20);
  EXPECT_EQ(twice.printed, "");
  // The screen keeps its text whatever the printer does.
  EXPECT_TRUE(RowShows(PixelsOf(on.picture()), 1, kFarewell, 4));
}

}  // namespace
}  // namespace veldrim::app
