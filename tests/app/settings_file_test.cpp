#include "app/settings_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "tests/support/child.h"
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
    // Open to every user whatever the umask, so that the rows run as nobody reach their files.
    chmod(home_.c_str(), 0755);
    chmod((home_ + "/veldrim").c_str(), 0755);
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
           {"not a file", nullptr, "it cannot be read: Is a directory"}}) {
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

// The null device, by its name or through a link, is no settings at all: nothing said, the
// command line alone counts, and the write-back at the end goes nowhere without a failure.
TEST_F(SettingsFile, TheNullDeviceIsAnEmptyFileReadSilently) {
  const std::string link = home_ + "/null";
  std::filesystem::create_symlink("/dev/null", link);
  for (const std::string& config : {std::string("/dev/null"), link}) {
    std::string err;
    const ParsedOptions parsed = Parse({"--config", config.c_str(), "--display", "1"}, err);
    EXPECT_EQ(err, "") << config;
    EXPECT_FALSE(parsed.exitCode) << config;
    EXPECT_FALSE(parsed.options.settingsBroken) << config;
    EXPECT_EQ(parsed.options.settingsPath, config);
    EXPECT_FALSE(parsed.options.scale) << config;
    EXPECT_EQ(parsed.options.display, 1) << config;
    std::string error;
    EXPECT_TRUE(SaveWindowSettings(config, {2, true, ""}, error)) << config << ": " << error;
  }
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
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

// What the user may find in place of a settings file, or in it. Each is refused at once, in one
// line that quotes what the file says safely and shortly; the program starts with the defaults and
// leaves the file as it was.
TEST_F(SettingsFile, HostileFilesAreRefusedAtOnceInOneSafeLine) {
  const std::string fifo = home_ + "/fifo", big = home_ + "/big";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string what;
    std::function<void()> make;  // makes the file at path_
    std::string config;          // the file named with --config, else the default (path_)
    std::string reason;
    bool asNobody = false;  // read by a user for whom the file's permissions hold
  };
  const std::string longKey(60000, 'k');
  const std::vector<Case> cases = {
      {"a device without end", [] {}, "/dev/zero", "it is no regular file"},
      {"a FIFO with no writer", [] {}, fifo, "it is no regular file"},
      {"a file of a gigabyte",
       [&] {
         WriteFile(big, "scale = 2\n");
         ASSERT_EQ(truncate(big.c_str(), 1 << 30), 0);
       },
       big, "it is larger than 64 KiB"},
      {"a key that would set the terminal's title and clear it",
       [&] { WriteFile(path_, "\x1b]0;owned\x07\x1b[2J = 1\n"); }, "",
       "'\\x1B]0;owned\\x07\\x1B[2J' is no setting"},
      {"bytes that are no text", [&] { WriteFile(path_, std::string("\xff\xfe\x01\x9b = 1\n")); },
       "", "'\\xFF\\xFE\\x01\\x9B' is no setting"},
      {"a key of 60 000 bytes", [&] { WriteFile(path_, longKey + " = 1\n"); }, "",
       "'" + std::string(98, 'k') + "..." + std::string(99, 'k') + "' is no setting"},
      {"a section", [&] { WriteFile(path_, "[veldrim]\nscale = 2\n"); }, "",
       "'[veldrim]' is a section, and the file has none"},
      // The parser's own form of a section's start, with no section around it.
      {"a line of a section's mark alone", [&] { WriteFile(path_, "++ # a note\nscale = 2\n"); },
       "", "'++' is no setting"},
      {"a file nobody may read",
       [&] {
         WriteFile(path_, "scale = 2\n");
         chmod(path_.c_str(), 0);
       },
       "", "it cannot be read: Permission denied", true},
  };
  const bool reached = geteuid() != 0 || testing::NobodyCanReach(home_ + "/veldrim");
  for (const Case& c : cases) {
    if (c.asNobody && !reached) {
      std::cout << "skipped as the user nobody cannot reach " << home_ << ": " << c.what << "\n";
      continue;
    }
    std::filesystem::remove_all(path_);
    c.make();
    const std::string file = c.config.empty() ? path_ : c.config;
    struct stat made {};
    stat(file.c_str(), &made);
    // The contents of a small regular file, and of any file its kind and size, stay as they were.
    const bool small = S_ISREG(made.st_mode) && made.st_size < 1000000;
    const std::string before = small ? ReadFile(file) : "";
    std::vector<const char*> args = {"veldrim", "--display", "1"};
    if (!c.config.empty()) args.insert(args.end(), {"--config", c.config.c_str()});
    const testing::ChildEnd end = testing::RunInChild(
        [&] {
          const ParsedOptions parsed = ParseOptions(static_cast<int>(args.size()), args.data());
          return std::string(parsed.exitCode ? "exit " : "") +
                 (parsed.options.settingsBroken ? "broken" : "used") +
                 (parsed.options.scale ? " with a scale" : "") + " display " +
                 std::to_string(parsed.options.display);
        },
        c.asNobody, std::chrono::seconds(10));
    EXPECT_TRUE(end.inTime) << c.what << ": the settings were not read within 10 s";
    EXPECT_EQ(end.out, "broken display 1") << c.what;
    EXPECT_EQ(end.err, "veldrim: the settings file " + file + " is not used, nor written: " +
                           c.reason + "; starting with the defaults\n")
        << c.what;
    struct stat after {};
    stat(file.c_str(), &after);
    EXPECT_EQ(after.st_mode, made.st_mode) << c.what;
    EXPECT_EQ(after.st_size, made.st_size) << c.what;
    if (small) {
      EXPECT_EQ(ReadFile(file), before) << c.what;
    }
  }
}

// The write-back as the window ends: the settings file replaced through the output-file writer,
// never through a name that another user could plant a link at, with its permissions and owner, and
// a folder that cannot be made named as what failed.
TEST_F(SettingsFile, WriteBackKeepsTheFileItsModeAndOwnerAndNamesTheFolderThatFails) {
  const WindowSettings window{2, false, ""};
  const std::string written = "scale = 2\nfullscreen = false\n";
  const std::string outside = home_ + "/outside";
  uid_t nobody = 0;
  gid_t nogroup = 0;
  const bool root = geteuid() == 0 && testing::NobodyIds(nobody, nogroup);

  // A link planted at the temporary name of old leads elsewhere; nothing is written through it.
  WriteFile(outside, "not the settings\n");
  WriteFile(path_, "scale = 1\n");
  std::filesystem::create_symlink(outside, path_ + ".new");
  std::string error;
  ASSERT_TRUE(SaveWindowSettings(path_, window, error)) << error;
  EXPECT_EQ(ReadFile(outside), "not the settings\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path_)));
  EXPECT_EQ(ReadFile(path_), written);
  std::filesystem::remove(path_ + ".new");

  // Its mode, and as root its owner and group, stay as they were.
  chmod(path_.c_str(), 0600);
  if (root) {
    ASSERT_EQ(chown(path_.c_str(), nobody, nogroup), 0);
  }
  ASSERT_TRUE(SaveWindowSettings(path_, {3, true, ""}, error)) << error;
  struct stat status {};
  ASSERT_EQ(stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(status.st_uid, nobody);
    EXPECT_EQ(status.st_gid, nogroup);
  }
  EXPECT_EQ(std::filesystem::directory_iterator(home_ + "/veldrim")->path(), path_)
      << "a file was left beside the settings";

  // A settings home that cannot take the folder: the folder is what fails, said by the user who ran
  // into it (as root the permission would not hold).
  struct Folder {
    std::string home;      // read-only, the settings folder missing in it
    std::string settings;  // the settings file's path under it
    std::string failing;   // the folder named in the failure
  };
  const std::string readOnly = home_ + "/read-only";
  if (geteuid() == 0 && !testing::NobodyCanReach(home_)) {
    GTEST_SKIP() << "the user nobody cannot reach " << home_ << " to be refused the folder there";
  }
  for (const Folder& f :
       {Folder{readOnly, readOnly + "/veldrim/veldrim.conf", readOnly + "/veldrim"},
        Folder{readOnly, readOnly + "/.config/veldrim/veldrim.conf", readOnly + "/.config"}}) {
    std::filesystem::remove_all(readOnly);
    std::filesystem::create_directories(readOnly);
    chmod(readOnly.c_str(), 0555);
    const testing::ChildEnd end = testing::RunInChild(
        [&] {
          std::string failure;
          return SaveWindowSettings(f.settings, window, failure) ? std::string("saved") : failure;
        },
        true);
    EXPECT_TRUE(end.inTime) << f.settings << ": " << end.err;
    EXPECT_EQ(end.out, f.failing + ": Permission denied") << f.settings;
    EXPECT_TRUE(std::filesystem::is_empty(readOnly)) << f.settings;
  }
}

}  // namespace
}  // namespace veldrim::app
