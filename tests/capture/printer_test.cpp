/*
 * Checks against real files that a printer creates its file or appends to it, and hands an open
 * failure to the callback given at construction.
 */
#include "capture/file_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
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

}  // namespace
}  // namespace veldrim::capture
