#include "host/fd_console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace veldrim::host {
namespace {

TEST(FdConsole, RegularFilesAndPipesAreRedirectedAnythingElseIsTheConsole) {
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
  ASSERT_EQ(write(ends[1], "k\xff", 2), 2);
  close(ends[1]);
  FdConsole console(ends[0], 1);
  EXPECT_FALSE(console.InputIsConsole());
  EXPECT_EQ(console.ReadInputChar(), 'k');
  EXPECT_EQ(console.ReadInputChar(), 0xFF);
  EXPECT_EQ(console.ReadInputChar(), -1);
  close(ends[0]);
}

}  // namespace
}  // namespace veldrim::host
