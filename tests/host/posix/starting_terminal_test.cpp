/*
 * Reads single keys from a pseudo-terminal, whose master side plays the person typing and whose
 * slave side is the terminal under test. ReadKey blocks, so a second thread types or interrupts
 * while the test's own thread waits in it. The modes saved by the fixture are compared with those
 * after the read, whether a key or an interrupt ended it.
 */
#include "host/os/starting_terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace veldrim::os {
namespace {

// A pseudo-terminal with cooked modes, as a shell leaves it.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    // Echo has to be on at the start, or finding nothing echoed later would prove nothing.
    ASSERT_NE(before_.c_lflag & ECHO, 0u);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }

  // What the terminal echoes can be read at the master side. Without blocking, a read that finds
  // nothing returns -1 at once, which becomes an empty vector instead of a hang.
  std::vector<char> Echoed() {
    std::vector<char> out(64);
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    const ssize_t got = read(master_, out.data(), out.size());
    out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return out;
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
};

// Goes member by member, as termios has no equality operator and comparing its whole memory would
// include any padding.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST_F(PtyTest, ReadsOneKeyRawWithoutEchoAndPutsTheModesBack) {
  StartingTerminal terminal(slave_);
  ASSERT_TRUE(terminal.IsTerminal());
  // Typed once the read waits in raw mode, with no line end: a cooked terminal would hold it back
  // and echo it.
  std::thread typist([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    termios modes{};
    // ICANON going off shows that ReadKey has switched the modes. The deadline ends the loop if
    // that never happens.
    while (tcgetattr(slave_, &modes) == 0 && (modes.c_lflag & ICANON) != 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(modes.c_lflag & ICANON, 0u) << "the read never put the terminal in raw mode";
    EXPECT_EQ(write(master_, "x", 1), 1);
  });
  EXPECT_EQ(terminal.ReadKey(), 'x');
  typist.join();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameModes(before_, after));
  EXPECT_TRUE(Echoed().empty());
}

TEST_F(PtyTest, InterruptEndsAWaitingReadWithNothing) {
  StartingTerminal terminal(slave_);
  std::thread interrupter([&] {
    // Gives the read time to start waiting. An interrupt that came first would end it just the
    // same, since interruption lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    terminal.Interrupt();
  });
  EXPECT_FALSE(terminal.ReadKey());
  interrupter.join();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameModes(before_, after));
  EXPECT_FALSE(terminal.ReadKey());  // and it stays interrupted
}

TEST(StartingTerminal, NoTerminalGivesNothing) {
  const int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  StartingTerminal terminal(null);
  EXPECT_FALSE(terminal.IsTerminal());
  EXPECT_FALSE(terminal.ReadKey());
  close(null);
}

}  // namespace
}  // namespace veldrim::os
