#include "app/settings_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "tests/support/files.h"

namespace veldrim::app {
namespace {

using veldrim::testing::ReadFile;
using veldrim::testing::TempPath;
using veldrim::testing::WriteFile;

// Each test with a settings folder of its own as $XDG_CONFIG_HOME.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home_ + "/veldrim");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr) old_ = old;
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    path_ = home_ + "/veldrim/veldrim.conf";
  }
  void TearDown() override {
    if (old_) {
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(home_);
  }

  ParsedOptions Parse(std::vector<const char*> args, std::string& err) {
    args.insert(args.begin(), "veldrim");
    ::testing::internal::CaptureStderr();
    ParsedOptions parsed = ParseOptions(static_cast<int>(args.size()), args.data());
    err = ::testing::internal::GetCapturedStderr();
    return parsed;
  }

  std::string home_;
  std::string path_;
  std::optional<std::string> old_;
};

TEST_F(SettingsFile, ReadUnderTheCommandLineAndNeverHeadless) {
  WriteFile(path_, "# mine\nscale = 3\nscaling = \"sharp\"\nfullscreen = true\n");
  std::string err;
  const ParsedOptions fromFile = Parse({}, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(fromFile.options.settingsPath, path_);
  EXPECT_EQ(fromFile.options.scale, 3);
  EXPECT_EQ(fromFile.options.scaling, "sharp");
  EXPECT_TRUE(fromFile.options.fullscreen);

  const ParsedOptions overridden = Parse({"--scale", "2", "--fullscreen=false"}, err);
  EXPECT_EQ(overridden.options.scale, 2);
  EXPECT_FALSE(overridden.options.fullscreen);
  EXPECT_EQ(overridden.options.scaling, "sharp");

  const ParsedOptions headless = Parse({"--headless"}, err);
  EXPECT_FALSE(headless.exitCode);
  EXPECT_FALSE(headless.options.scale);
  EXPECT_EQ(headless.options.settingsPath, "");
}

TEST_F(SettingsFile, BrokenOrUnreadableGivesOneLineAndTheDefaults) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: a folder where the file would be
    const char* reason;
  };
  for (const Case& c : std::vector<Case>{
           {"an unknown name", "scale = 2\nbogus = 1\n", "'bogus' is no setting"},
           {"a bad value", "scale = 0\n", "--scale must be a whole number from 1 to 16"},
           {"a command-line option", "headless = true\n",
            "'headless' is for the command line only"},
           {"not a file", nullptr, "it cannot be read"}}) {
    std::filesystem::remove_all(path_);
    if (c.text) {
      WriteFile(path_, c.text);
    } else {
      std::filesystem::create_directory(path_);
    }
    std::string err;
    const ParsedOptions parsed = Parse({"--display", "1"}, err);
    EXPECT_FALSE(parsed.exitCode) << c.what;
    EXPECT_TRUE(parsed.options.settingsBroken) << c.what;
    EXPECT_FALSE(parsed.options.scale) << c.what;
    EXPECT_EQ(parsed.options.display, 1) << c.what << ": the command line still counts";
    EXPECT_EQ(err, "veldrim: the settings file " + path_ +
                       " is not used, nor written: " + c.reason + "; starting with the defaults\n")
        << c.what;
  }
  // One named on the command line that is not there is said the same way.
  std::string err;
  const ParsedOptions missing = Parse({"--config", "/nonexistent/veldrim.conf"}, err);
  EXPECT_FALSE(missing.exitCode);
  EXPECT_TRUE(missing.options.settingsBroken);
  EXPECT_NE(err.find("it cannot be read"), std::string::npos) << err;
}

TEST_F(SettingsFile, SavesTheWindowKeepingTheOtherLines) {
  WriteFile(path_, "# mine\nscale = 1\nmute = true\n  scale=5\n");
  std::string error;
  ASSERT_TRUE(SaveWindowSettings(path_, {2, true, "sharp"}, error)) << error;
  EXPECT_EQ(ReadFile(path_),
            "# mine\nscale = 2\nmute = true\nfullscreen = true\nscaling = \"sharp\"\n");
  EXPECT_FALSE(std::filesystem::exists(path_ + ".new"));
  // What was written reads back as it was meant.
  std::string err;
  const ParsedOptions parsed = Parse({}, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(parsed.options.scale, 2);
  EXPECT_TRUE(parsed.options.fullscreen);
  EXPECT_TRUE(parsed.options.mute);
  EXPECT_EQ(parsed.options.scaling, "sharp");

  // A first save makes the folder; no scaling asked for, none written.
  const std::string fresh = home_ + "/new/veldrim/veldrim.conf";
  ASSERT_TRUE(SaveWindowSettings(fresh, {1, false, ""}, error)) << error;
  EXPECT_EQ(ReadFile(fresh), "scale = 1\nfullscreen = false\n");

  // A file that cannot be written names itself, and nothing is left beside it.
  const std::string folder = home_ + "/folder";
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(SaveWindowSettings(folder, {1, false, ""}, error));
  EXPECT_EQ(error.rfind(folder + ": ", 0), 0u) << error;
  EXPECT_FALSE(std::filesystem::exists(folder + ".new"));
}

}  // namespace
}  // namespace veldrim::app
