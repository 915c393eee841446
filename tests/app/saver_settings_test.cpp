/*
 * Checks how the screensaver's settings are saved and read back, and what missing files and bad
 * values give. The fixture names a path in a temporary folder of the test's own; the tests hand it
 * to the save and read functions, then compare the file's exact text, the filled struct or the
 * error.
 */
#include "app/saver_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace veldrim::app {
namespace {

using veldrim::testing::ReadFile;
using veldrim::testing::TempPath;
using veldrim::testing::WriteFile;

class SaverSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The veldrim folder is not made here: a test that writes the file itself must create it
    // first, and the missing-file test needs it absent.
    path_ = folder_ + "/veldrim/saver.conf";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
  std::string path_;
};

TEST_F(SaverSettingsFile, SavedSettingsReadBackAndTheOtherLinesStay) {
  std::filesystem::create_directories(folder_ + "/veldrim");
  WriteFile(path_, "# mine\nsound = false\n[later]\nscene-minutes = 9\n");
  std::string error;
  ASSERT_TRUE(SaveSaverSettings(path_, {0.1, "integer", true}, error)) << error;
  // The sound line changes where it stood, scene-minutes is replaced even under [later], and
  // scaling, which had no line, is added at the end.
  EXPECT_EQ(ReadFile(path_),
            "# mine\nsound = true\n[later]\nscene-minutes = 0.1\nscaling = \"integer\"\n");
  SaverSettings read;
  ASSERT_TRUE(ReadSaverSettings(path_, read, error)) << error;
  // The minutes' text reads back as the very number that was saved.
  EXPECT_EQ(read.sceneMinutes, 0.1);
  EXPECT_EQ(read.scaling, "integer");
  EXPECT_TRUE(read.sound);
}

TEST_F(SaverSettingsFile, AMissingFileIsTheDefaultsAndSavingMakesItsFolder) {
  SaverSettings read;
  std::string error;
  ASSERT_TRUE(ReadSaverSettings(path_, read, error)) << error;
  EXPECT_EQ(read.sceneMinutes, 3);
  EXPECT_EQ(read.scaling, "sharp");
  EXPECT_FALSE(read.sound);
  ASSERT_TRUE(SaveSaverSettings(path_, read, error)) << error;
  EXPECT_EQ(ReadFile(path_), "scene-minutes = 3\nscaling = \"sharp\"\nsound = false\n");
}

TEST_F(SaverSettingsFile, BadValuesAreNamedInOneLineAndKeepTheirDefaults) {
  std::filesystem::create_directories(folder_ + "/veldrim");
  WriteFile(path_, "scene-minutes = 0\nscaling = \"blurry\x1b\"\nsound = yes\nunknown = 1\n");
  SaverSettings read;
  // The opposite of the default false, so the last check shows that a refused value leaves the
  // caller's field as it was.
  read.sound = true;
  std::string error;
  EXPECT_FALSE(ReadSaverSettings(path_, read, error));
  // One call reports all three bad values, joined by semicolons, with the escape byte spelled out
  // as \x1B; the unknown name goes unmentioned.
  EXPECT_EQ(error, path_ +
                       ": scene-minutes = 0: the minutes of a scene must be a number from 0.01 to "
                       "1440; scaling = \"blurry\\x1B\": the scaling is sharp or integer; sound = "
                       "yes: the sound is true or false");
  EXPECT_EQ(read.sceneMinutes, 3);
  EXPECT_EQ(read.scaling, "sharp");
  EXPECT_TRUE(read.sound);
}

}  // namespace
}  // namespace veldrim::app
