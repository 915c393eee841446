// The program's standard streams. A headless run is a reproducible experiment: however the caller
// wired its streams (files, pipes, closed, full), it runs and ends the same. --redirect-input and
// --redirect-output give the redirected behaviour: a poll finds no key while nothing is there, a
// key read waits, the end of the input ends the program, and a quit does not wait on the input.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/png_read.h"
#include "tests/support/spawn.h"

namespace veldrim::app {
namespace {

using testing::ReadFile;
using testing::TempPath;
using testing::WriteFile;

std::string StateTurns(const std::string& path) {
  const std::string text = ReadFile(path);
  return text.substr(0, text.find('\n'));
}

// The descriptors a case gives the program, and what it closes once the program has started.
struct Wiring {
  int in = testing::kClosed;
  int out = testing::kClosed;
  std::vector<int> closeAfterStart;
  std::vector<int> closeAtEnd;
};

TEST(Streams, AHeadlessRunIsTheSameHoweverItsStreamsAreWired) {
  const std::string state = TempPath("streams-state"), shot = TempPath("streams-shot.png");
  const std::vector<std::string> args = {"--headless", "--clock", "00:00:00.00",  "--turns", "3000",
                                         "--state",    state,     "--screenshot", shot};
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  testing::Ended ended = testing::RunWired(args, null, null);
  ASSERT_EQ(ended.exitCode, 0) << ended.err;
  const std::string expectedState = ReadFile(state);
  const auto expectedPixels = testing::ReadPng(shot).pixels;
  ASSERT_EQ(StateTurns(state), "turns 3000");

  const std::string keysPath = TempPath("streams-keys"), outPath = TempPath("streams-out");
  WriteFile(keysPath, "xyz");
  struct Case {
    const char* label;
    std::function<Wiring()> wire;
  };
  const std::vector<Case> cases = {
      {"input a file of keys, output a file",
       [&] {
         return Wiring{open(keysPath.c_str(), O_RDONLY | O_CLOEXEC),
                       open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
       }},
      {"input an open empty pipe, output a full device",
       [&] {
         int ends[2];
         EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
         return Wiring{ends[0], open("/dev/full", O_WRONLY | O_CLOEXEC), {ends[0]}, {ends[1]}};
       }},
      {"input a pipe with keys and its end, output a pipe whose reader has gone",
       [&] {
         int in[2], out[2];
         EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
         EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
         EXPECT_EQ(write(in[1], "q", 1), 1);
         close(in[1]);
         close(out[0]);
         return Wiring{in[0], out[1]};
       }},
      {"both closed", [] { return Wiring{}; }},
  };
  for (const Case& c : cases) {
    std::remove(state.c_str());
    std::remove(shot.c_str());
    Wiring wiring = c.wire();
    const testing::Spawned run = testing::Spawn(args, wiring.in, wiring.out);
    for (int fd : {wiring.in, wiring.out}) {
      if (fd >= 0) close(fd);
    }
    ended = testing::WaitForEnd(run, std::chrono::seconds(60));
    for (int fd : wiring.closeAtEnd) close(fd);
    EXPECT_EQ(ended.exitCode, 0) << c.label << ": " << ended.err;
    EXPECT_EQ(ended.err, "") << c.label;
    EXPECT_EQ(ReadFile(state), expectedState) << c.label;
    EXPECT_TRUE(testing::ReadPng(shot).pixels == expectedPixels) << c.label;
  }
  close(null);
  for (const std::string& path : {state, shot, keysPath, outPath}) std::remove(path.c_str());
}

// A FIFO as the redirected input, held open by the test: the writer decides when a key comes.
class FifoInput {
 public:
  FifoInput() : path_(TempPath("streams-fifo")) { mkfifo(path_.c_str(), 0600); }
  ~FifoInput() {
    if (writer_ >= 0) close(writer_);
    std::remove(path_.c_str());
  }
  const std::string& path() const { return path_; }
  // Opens the writing end once the program holds the reading end.
  void Open() { writer_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC); }
  void Type(const char* text) {
    EXPECT_EQ(write(writer_, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
  }
  void Close() {
    close(writer_);
    writer_ = -1;
  }

 private:
  std::string path_;
  int writer_ = -1;
};

TEST(Streams, TheRedirectOptionsGiveTheRedirectedRules) {
  const std::string state = TempPath("redirect-state"), out = TempPath("redirect-out");
  const std::string keys = TempPath("redirect-keys");
  const std::vector<std::string> base = {
      "--headless", "--clock", "00:00:00.00", "--state", state, "--redirect-output", out};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);

  // A file's first character ends the animation at the first poll; its end ends the dialogue.
  WriteFile(keys, "x");
  testing::Ended ended = testing::RunWired(with({"--redirect-input", keys}), null, null);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(StateTurns(state), "turns 1");
  EXPECT_EQ(ReadFile(out), "Tovik zino ka daro :)\n");
  // An empty file ends the program at the first poll, without the closing dialogue.
  WriteFile(keys, "");
  ended = testing::RunWired(with({"--redirect-input", keys}), null, null);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(StateTurns(state), "turns 1");
  EXPECT_EQ(ReadFile(out), "");

  // An open pipe with nothing in it is no key: the turns go on until a character comes; "?" and
  // one more key answer the dialogue, and the credit goes to the output too.
  {
    FifoInput fifo;
    const testing::Spawned run =
        testing::Spawn(with({"--redirect-input", fifo.path()}), null, null);
    fifo.Open();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fifo.Type("a");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fifo.Type("?");
    fifo.Type("b");
    ended = testing::WaitForEnd(run, std::chrono::seconds(30));
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_GT(std::stoll(StateTurns(state).substr(6)), 100);
    EXPECT_EQ(ReadFile(out), "Tovik zino ka daro :)\nPorted by the veldrim developers in 2026\n");
  }
  // While the key read waits on the input, SIGTERM and SIGHUP still end the program at once,
  // through the end sequence.
  for (const int signal : {SIGTERM, SIGHUP}) {
    std::remove(out.c_str());
    FifoInput fifo;
    const testing::Spawned run =
        testing::Spawn(with({"--redirect-input", fifo.path()}), null, null);
    fifo.Open();
    fifo.Type("a");
    // The farewell is written once the animation has ended and the key read begun.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadFile(out) != "Tovik zino ka daro :)\n" &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(run.pid, signal);
    ended = testing::WaitForEnd(run, std::chrono::seconds(30));
    EXPECT_EQ(ended.exitCode, 0) << strsignal(signal) << ": " << ended.err;
    EXPECT_EQ(ReadFile(out), "Tovik zino ka daro :)\n") << strsignal(signal);
    EXPECT_EQ(ReadFile(state).rfind("turns ", 0), 0u) << strsignal(signal);
  }
  // A redirected output that cannot take the text: said once, the run goes on and ends with 1.
  WriteFile(keys, "x?y");
  ended = testing::RunWired(
      {"--headless", "--redirect-input", keys, "--redirect-output", "/dev/full", "--state", state},
      null, null);
  EXPECT_EQ(ended.exitCode, 1);
  EXPECT_EQ(ended.err, "veldrim: cannot write to /dev/full: No space left on device\n");
  EXPECT_EQ(StateTurns(state), "turns 1");
  close(null);
  for (const std::string& path : {state, out, keys}) std::remove(path.c_str());
}

// A pause in a scripted run takes the next scripted key, whatever its turn; with none left the
// program ends rather than waiting for ever. (The pause is taken by the first check of the next
// turn.)
TEST(ScriptedRuns, APauseTakesTheNextKeyOrEnds) {
  const std::string state = TempPath("pause-state");
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  struct Case {
    const char* keys;
    const char* turns;
  };
  for (const Case& c :
       {Case{"5:ctrl+numlock", "turns 6"}, Case{"5:ctrl+numlock,900:a,1000:b", "turns 1000"},
        Case{"5:ctrl+numlock,6:shift", "turns 6"}}) {
    const testing::Ended ended =
        testing::RunWired({"--headless", "--speed", "100000", "--keys", c.keys, "--state", state},
                          null, null, std::chrono::seconds(30));
    EXPECT_EQ(ended.exitCode, 0) << c.keys << ": " << ended.err;
    EXPECT_EQ(ended.err, "") << c.keys;
    EXPECT_EQ(StateTurns(state), c.turns) << c.keys;
  }
  close(null);
  std::remove(state.c_str());
}

}  // namespace
}  // namespace veldrim::app
