// Whole runs of the program as a user starts it.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/palette.h"
#include "tests/support/png_read.h"
#include "tests/support/run_fixture.h"

namespace veldrim::app {
namespace {

using testing::Png;
using testing::ReadFile;
using testing::ReadPng;
using testing::Result;
using testing::TempPath;
using testing::Veldrim;

// The fixed clock and turn count make the run repeatable, so its state file can be compared byte
// for byte, and its screenshot pixel for pixel, with results stored in the test data.
TEST(HeadlessRun, FixedClockAndTurnsMatchTheStoredStateAndScreen) {
  const std::string state = TempPath("state"), shot = TempPath("shot.png");
  const Result run = Veldrim(
      "--headless --clock 00:00:00.00 --turns 5000 --state " + state + " --screenshot " + shot,
      "< /dev/null", true);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(state), ReadFile(VELDRIM_TEST_DATA "/clock0-turns5000.state"));
  const Png actual = ReadPng(shot), expected = ReadPng(VELDRIM_TEST_DATA "/clock0-turns5000.png");
  // Two empty pictures would compare equal below, so an empty one ends the test here.
  ASSERT_FALSE(actual.pixels.empty());
  EXPECT_EQ(actual.width, 640u);
  EXPECT_EQ(actual.height, 480u);
  EXPECT_TRUE(actual.pixels == expected.pixels);
  // The palette is the screen's, in the 8-bit levels that every picture takes.
  ASSERT_EQ(actual.palette.size(), 16u);
  // The size asserted above keeps the indices 0 to 15 within the palette.
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(actual.palette[i].red, machine::kEightBitPalette[i].red) << i;
    EXPECT_EQ(actual.palette[i].green, machine::kEightBitPalette[i].green) << i;
    EXPECT_EQ(actual.palette[i].blue, machine::kEightBitPalette[i].blue) << i;
  }
  std::remove(state.c_str());
  std::remove(shot.c_str());
}

// The cases are an unknown option, a negative turn count and a clock text that is no time. Each
// must leave standard output empty, so that a caller reading it never takes an error for a result.
TEST(HeadlessRun, BadOptionsExitTwoWithAReasonAndTheUsage) {
  for (const char* arguments : {"--frobnicate", "--headless --turns -3", "--clock noon"}) {
    const Result run = Veldrim(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    // Two newlines mean one line for the reason and one for the usage, both ended.
    ASSERT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(run.err.rfind("veldrim: ", 0), 0u) << run.err;
    // The leading newline pins the usage to the start of a line after the reason.
    EXPECT_NE(run.err.find("\nUsage: veldrim"), std::string::npos) << run.err;
  }
}

TEST(HeadlessRun, HelpDocumentsTheKeyScriptAndVersionNamesTheProgram) {
  const Result help = Veldrim("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("TURN:KEY"), std::string::npos);
  EXPECT_NE(help.out.find("ctrl+break"), std::string::npos);
  const Result version = Veldrim("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("veldrim ", 0), 0u);
}

// The command gives neither --turns nor --keys; the file's single character is the only key
// supplied.
TEST(HeadlessRun, RedirectedStreams) {
  const std::string input = TempPath("keys");
  testing::WriteFile(input, "x");
  const Result keyed = Veldrim("--headless --clock 00:00:00.00", "< " + input);
  EXPECT_EQ(keyed.exitCode, 0);
  // The whole output is compared, so the credit line that a "?" brings must be absent.
  EXPECT_EQ(keyed.out, "Tovik zino ka daro :)\n");
  std::remove(input.c_str());
}

}  // namespace
}  // namespace veldrim::app
