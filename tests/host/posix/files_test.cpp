/*
 * Checks the file and descriptor wrappers against real objects of the system: a FIFO, folders,
 * device nodes and pipes. The file tests share a fixture that gives each of them a new folder
 * under /tmp, so that they can reuse names such as fifo. The wait for input works on pipes alone
 * and needs no folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "host/os/descriptor.h"
#include "host/os/files.h"
#include "host/os/pipe.h"

namespace veldrim::os {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to the literal, because mkdtemp writes the name it chose over the
    // X's.
    char pattern[] = "/tmp/veldrim-os-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Removes the folder with whatever the test left in it, which rmdir would refuse to do.
    const std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string folder_;
};

// The kinds that the settings file and the console tell apart, the null device by what it is.
TEST_F(FilesTest, KindsOfFilesAreToldApart) {
  const std::string fifo = folder_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = folder_ + "/file";
  // Closing also checks the creation: had creat failed, close would get -1 and fail too.
  ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
  const struct {
    std::string path;
    FileKind kind;
  } cases[] = {{file, FileKind::Regular},       {folder_, FileKind::Folder},
               {fifo, FileKind::Fifo},          {"/dev/null", FileKind::NullDevice},
               {"/dev/zero", FileKind::Device}, {folder_ + "/none", FileKind::Missing}};
  for (const auto& c : cases) EXPECT_EQ(KindAt(c.path.c_str()), c.kind) << c.path;
  const int null = OpenForReading("/dev/null");
  ASSERT_GE(null, 0);
  EXPECT_EQ(KindOf(null), FileKind::NullDevice);
  EXPECT_EQ(Close(null), 0);
  // Nothing was opened since the close, so the number still names no open file.
  EXPECT_EQ(KindOf(null), FileKind::Missing);
}

// A FIFO opens at once, with no writer yet, and reads as an empty pipe; a folder is refused.
TEST_F(FilesTest, ReadingOpensAFifoWithoutItsWriterAndRefusesAFolder) {
  const std::string fifo = folder_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int fd = OpenForReading(fifo);
  ASSERT_GE(fd, 0);
  char byte = 0;
  EXPECT_EQ(ReadSome(fd, &byte, 1), 0);
  // CloseFd changes its argument to -1, so the variable cannot be const here.
  CloseFd(fd);
  EXPECT_EQ(fd, -1);
  // Cleared so that EISDIR must come from the call below. A plain open for reading accepts a
  // folder on Linux, so the wrapper itself has to refuse it.
  errno = 0;
  EXPECT_EQ(OpenForReading(folder_), -1);
  EXPECT_EQ(errno, EISDIR);
  // The error number is the return value. A folder that is already there counts as success, but a
  // missing parent is not created.
  EXPECT_EQ(MakeFolder(folder_ + "/made"), 0);
  EXPECT_EQ(MakeFolder(folder_ + "/made"), 0);
  EXPECT_EQ(MakeFolder(folder_ + "/none/made"), ENOENT);
}

// The wait tells which descriptor woke it, and runs out when none does.
TEST(WaitForInput, TellsWhichPipeWasWrittenAndRunsOut) {
  std::array<int, 2> first{-1, -1};
  std::array<int, 2> second{-1, -1};
  ASSERT_TRUE(MakePipe(first[0], first[1]));
  ASSERT_TRUE(MakePipe(second[0], second[1]));
  // The -1 is a slot without a descriptor. It must never be ready, and it must not shift the
  // others: second[0] reports in slot 2.
  const std::array<int, 3> fds{first[0], -1, second[0]};
  // All true at first, to show that a wait that runs out clears the old answers.
  std::array<bool, 3> ready{true, true, true};
  EXPECT_EQ(WaitForInput(fds, ready, std::chrono::milliseconds(1)), 0);
  EXPECT_EQ(ready, (std::array<bool, 3>{false, false, false}));
  const char byte = 1;
  ASSERT_EQ(WriteSome(second[1], &byte, 1), 1);
  EXPECT_EQ(WaitForInput(fds, ready, std::chrono::nanoseconds(-1)), 1);
  EXPECT_EQ(ready, (std::array<bool, 3>{false, false, true}));
  for (int* fd : {&first[0], &first[1], &second[0], &second[1]}) CloseFd(*fd);
}

}  // namespace
}  // namespace veldrim::os
