/*
 * Exercises the console over real descriptors: which ones count as redirected, and how characters,
 * an empty pipe, the end of input and an interrupt are told apart. Pipes stand in for standard
 * input, because the test can leave one empty, fill it or close its write end at will. Reading and
 * polling share one end value, while a poll has a further one for input that has not arrived.
 */
#include "host/fd_console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace veldrim::host {
namespace {

TEST(FdConsole, RegularFilesAndPipesAreRedirectedAnythingElseIsTheConsole) {
  // mkstemp replaces the X's in place, so this has to be a writable array.
  char path[] = "/tmp/veldrim-console-XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  const int null = open("/dev/null", O_RDWR);

  EXPECT_TRUE(IsRedirected(file));
  EXPECT_TRUE(IsRedirected(pipeEnds[0]));
  EXPECT_TRUE(IsRedirected(pipeEnds[1]));
  EXPECT_FALSE(IsRedirected(null));
  EXPECT_FALSE(IsRedirected(sockets[0]));
  EXPECT_FALSE(IsRedirected(-1));  // a closed stream

  for (int fd : {file, pipeEnds[0], pipeEnds[1], sockets[0], sockets[1], null}) close(fd);
  std::remove(path);
}

TEST(FdConsole, ReadsOneCharacterAtATimeUntilTheEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // The byte 0xFF must come back as 255; sign-extended it would be -1, the value for the end.
  ASSERT_EQ(write(ends[1], "k\xff", 2), 2);
  // With the write end open, the third read below would wait instead of meeting the end.
  close(ends[1]);
  FdConsole console(ends[0], 1);
  EXPECT_FALSE(console.InputIsConsole());
  EXPECT_EQ(console.ReadInputChar(), 'k');
  EXPECT_EQ(console.ReadInputChar(), 0xFF);
  EXPECT_EQ(console.ReadInputChar(), -1);
  close(ends[0]);
}

// A poll never waits: an open pipe with nothing in it is no character yet, its end is the end. A
// read waits, and Interrupt ends the wait from another thread.
TEST(FdConsole, APollDoesNotWaitAndAnInterruptEndsARead) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  FdConsole console(ends[0], 1);
  EXPECT_EQ(console.PollInputChar(), machine::Console::kNotReady);
  ASSERT_EQ(write(ends[1], "a", 1), 1);
  EXPECT_EQ(console.PollInputChar(), 'a');
  EXPECT_EQ(console.PollInputChar(), machine::Console::kNotReady);
  // The pipe is empty and its write end stays open, so the read below can end through Interrupt
  // alone. The delay gives it time to be waiting by then.
  std::thread quit([&console] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    console.Interrupt();
  });
  EXPECT_EQ(console.ReadInputChar(), machine::Console::kEnd);
  quit.join();
  // The same empty, open pipe gave kNotReady before; the interrupt outlasts the read it ended.
  EXPECT_EQ(console.PollInputChar(), machine::Console::kEnd);
  close(ends[1]);
  FdConsole ended(ends[0], 1);
  EXPECT_EQ(ended.PollInputChar(), machine::Console::kEnd);
  close(ends[0]);
}

}  // namespace
}  // namespace veldrim::host
