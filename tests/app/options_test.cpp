#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldrim::app {
namespace {

ParsedOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "veldrim");
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  ParsedOptions parsed = ParseOptions(static_cast<int>(args.size()), args.data());
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  return parsed;
}

TEST(ParseOptions, ReproducibleRunOptions) {
  const ParsedOptions parsed = Parse({"--headless", "--clock", "01:02:03.04", "--turns", "7",
                                      "--keys", "3:a,9:b", "--state", "s.txt"});
  ASSERT_FALSE(parsed.exitCode);
  const Options& o = parsed.options;
  EXPECT_TRUE(o.headless);
  ASSERT_TRUE(o.clock);
  EXPECT_EQ(o.clock->hour, 1);
  EXPECT_EQ(o.clock->hundredth, 4);
  EXPECT_EQ(o.statePath, "s.txt");
  // The --turns key stands between the items of earlier and of later turns.
  ASSERT_EQ(o.keys.keys.size(), 3u);
  EXPECT_EQ(o.keys.keys[1].turn, 7);
}

TEST(ParseOptions, FaultsExitTwoAndHelpAndVersionZero) {
  const std::vector<std::vector<const char*>> faults = {
      {"--nosuch"},           {"--turns", "0"}, {"--turns", "x"}, {"--clock", "24:00:00.00"},
      {"--clock", "1:2:3.4"}, {"--keys", "a"},  {"--turns"},      {"stray"},
  };
  for (const auto& args : faults) EXPECT_EQ(Parse(args).exitCode, 2) << args[0];
  EXPECT_EQ(Parse({"--help"}).exitCode, 0);
  EXPECT_EQ(Parse({"--version"}).exitCode, 0);
}

}  // namespace
}  // namespace veldrim::app
