#include "capture/file_printer.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace veldrim::capture {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FilePrinter, AppendsAndCreates) {
  const std::string path = ::testing::TempDir() + "veldrim-printer-" + std::to_string(getpid());
  // A leftover from an earlier process with the same id would add its text to the exact comparison
  // below.
  std::remove(path.c_str());
  {
    FilePrinter printer(path, nullptr);
    printer.Print("one\r\n");
  }
  {
    FilePrinter printer(path, nullptr);
    printer.Print("two\r\n");
  }
  EXPECT_EQ(Contents(path), "one\r\ntwo\r\n");
  std::remove(path.c_str());
}

TEST(FilePrinter, AFileThatCannotBeOpenedIsReportedOnce) {
  std::vector<std::string> reports;
  // The callback writes into reports by reference, so reports is declared first and outlives the
  // printer.
  FilePrinter printer("/nonexistent-dir/printer.txt",
                      [&](const std::string& failure) { reports.push_back(failure); });
  printer.Print("a");
  printer.Print("b");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "/nonexistent-dir/printer.txt: cannot open it: No such file or directory");
}

// What stands at the path when the first text is printed, long after the run's start checked it:
// the file is checked again as it is opened, so that a link another user planted in the meantime
// is not followed, while one's own links still are.
TEST(FilePrinter, IsCheckedAsItIsOpened) {
  const std::string folder =
      ::testing::TempDir() + "veldrim-printer-links-" + std::to_string(getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/shared");
  // Shared as /tmp is: every user may write to it, and only a file's owner may remove it.
  chmod((folder + "/shared").c_str(), 01777);
  const std::string path = folder + "/shared/printer", outside = folder + "/outside";
  const passwd* nobody = getpwnam("nobody");
  const bool root = geteuid() == 0 && nobody != nullptr;
  struct Case {
    std::string what;
    std::function<void()> plant;  // what is put at the path once the printer is made
    std::string report;           // the one failure said, if any
    std::string outside;          // what the file outside holds afterwards
    bool rootOnly = false;        // only root can give a link to another user
  };
  const std::vector<Case> cases = {
      {"another user's link",
       [&] {
         std::filesystem::create_symlink(outside, path);
         ASSERT_EQ(lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
       },
       path + ": cannot open it: not followed: " + path +
           " is another user's symbolic link in a folder that every user may write to",
       "old", true},
      {"one's own link to a file", [&] { std::filesystem::create_symlink(outside, path); }, "",
       "oldtext"},
      {"one's own link to a file not there yet",
       [&] {
         std::filesystem::remove(outside);
         std::filesystem::create_symlink(outside, path);
       },
       "", "text"},
  };
  for (const Case& c : cases) {
    if (c.rootOnly && !root) {
      std::cout << "skipped as not root (only root can give a link to another user): " << c.what
                << "\n";
      continue;
    }
    std::filesystem::remove(path);
    std::ofstream(outside) << "old";
    std::vector<std::string> reports;
    {
      FilePrinter printer(path, [&](const std::string& failure) { reports.push_back(failure); });
      c.plant();
      printer.Print("text");
    }
    EXPECT_EQ(reports,
              c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report})
        << c.what;
    EXPECT_EQ(Contents(outside), c.outside) << c.what;
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.what;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace veldrim::capture
