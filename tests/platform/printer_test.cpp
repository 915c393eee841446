/*
 * Checks that the file printer adds to its file across separate printer objects, and that a file
 * it cannot open produces a single diagnostic line however often it prints.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace veldrim::platform {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FilePrinter, AppendsAndCreates) {
  const std::string path = ::testing::TempDir() + "veldrim-printer-" + std::to_string(getpid());
  // Process ids recur, and a leftover file would be appended to.
  std::remove(path.c_str());
  {
    FilePrinter printer(path);
    printer.Print("one\r\n");
  }
  {
    // A new object on the same path must keep the first line.
    FilePrinter printer(path);
    printer.Print("two\r\n");
  }
  EXPECT_EQ(Contents(path), "one\r\ntwo\r\n");
  std::remove(path.c_str());
}

TEST(FilePrinter, AFileThatCannotBeOpenedIsReportedOnce) {
  std::FILE* diagnostics = std::tmpfile();
  FilePrinter printer("/nonexistent-dir/printer.txt", diagnostics);
  printer.Print("a");
  printer.Print("b");
  // Reading after writing on one stream needs a reposition in between.
  std::rewind(diagnostics);
  char line[256];
  int lines = 0;
  while (std::fgets(line, sizeof line, diagnostics)) ++lines;
  EXPECT_EQ(lines, 1);
  std::fclose(diagnostics);
}

}  // namespace
}  // namespace veldrim::platform
