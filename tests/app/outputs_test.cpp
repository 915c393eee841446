// The files a run writes for the user, as a careful command-line tool writes them: a file that
// cannot be written is said in one line and makes the exit code 1, found before the first turn
// wherever it can be; a bad name is a usage fault; each file is replaced whole or not at all; and
// a signal ends a headless run as cleanly as closing the window ends a windowed one.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/gif_decode.h"
#include "tests/support/png_read.h"
#include "tests/support/spawn.h"
#include "tests/support/wav_test_file.h"

namespace veldrim::app {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// A folder of the test's own, removed at its end.
class Folder {
 public:
  Folder() {
    std::string pattern = ::testing::TempDir() + "veldrim-outputs-XXXXXX";
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    DIR* dir = opendir(path_.c_str());
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return names;
  }

 private:
  std::string path_;
};

const std::string kUsage = "Usage: veldrim [OPTIONS]   (veldrim --help for more)\n";
// A run far longer than any test: an output fault must end it before its first turn.
const std::vector<std::string> kEndless = {"--headless", "--clock", "00:00:00.00", "--turns",
                                           "9000000000000000000"};
const std::vector<std::string> kShort = {"--headless", "--clock", "00:00:00.00", "--turns", "500"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int NullIn() {
  return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(OutputFiles, EveryFailureIsSaidAtOnceAndLeavesTheOldFile) {
  Folder folder;
  WriteFile(folder / "old", "old contents");
  WriteFile(folder / "ro", "read-only contents");
  chmod((folder / "ro").c_str(), 0444);
  mkdir((folder / "sub").c_str(), 0755);
  const std::string dir = folder / "sub", missing = folder / "missing/x";
  const std::string old = folder / "old", ro = folder / "ro";
  struct Case {
    std::vector<std::string> run;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::vector<Case> cases = {
      // Found before the first turn.
      {kEndless,
       {"--state", dir},
       1,
       "veldrim: cannot write the state: " + dir + ": Is a directory\n"},
      {kEndless,
       {"--screenshot", missing},
       1,
       "veldrim: cannot write the screenshot: " + missing + ": No such file or directory\n"},
      {kEndless, {"--record", ro}, 1, "veldrim: cannot record: " + ro + ": Permission denied\n"},
      {kEndless,
       {"--audio", dir},
       1,
       "veldrim: cannot write the audio: " + dir + ": Is a directory\n"},
      {kEndless,
       {"--printer", missing},
       1,
       "veldrim: cannot print: " + missing + ": No such file or directory\n"},
      {kEndless,
       {"--redirect-output", missing},
       1,
       "veldrim: cannot write the redirected output: " + missing + ": No such file or directory\n"},
      {kEndless,
       {"--redirect-input", missing},
       1,
       "veldrim: cannot read the redirected input: " + missing + ": No such file or directory\n"},
      // A device takes what it is given, so its failure shows only when the file is written.
      {kShort,
       {"--state", "/dev/full"},
       1,
       "veldrim: cannot write the state: /dev/full: No space left on device\n"},
      {kShort,
       {"--screenshot", "/dev/full"},
       1,
       "veldrim: cannot write the screenshot: /dev/full: No space left on device\n"},
      {kShort,
       {"--audio", "/dev/full"},
       1,
       "veldrim: cannot write the audio: /dev/full: cannot write: No space left on device\n"},
      {kShort,
       {"--record", "/dev/full"},
       1,
       "veldrim: cannot write the recording: /dev/full: Failed to write to given file\n"},
      // Bad names are usage faults.
      {kEndless, {"--state", ""}, 2, "veldrim: --state needs a file name\n" + kUsage},
      {kEndless, {"--record", ""}, 2, "veldrim: --record needs a file name\n" + kUsage},
      {kEndless,
       {"--state", old, "--screenshot", old},
       2,
       "veldrim: --state and --screenshot name the same file '" + old + "'\n" + kUsage},
      {kEndless,
       {"--record", old, "--audio", folder / "sub/../old"},
       2,
       "veldrim: --record and --audio name the same file '" + folder / "sub/../old" + "'\n" +
           kUsage},
      {kEndless,
       {"--state", folder / "new", "--printer", folder / "./new"},
       2,
       "veldrim: --state and --printer name the same file '" + folder / "./new" + "'\n" + kUsage},
  };
  for (const Case& c : cases) {
    const std::string label = c.args[0] + " " + c.args[1];
    const int in = NullIn();
    const testing::Ended ended =
        testing::RunWired(Join(c.run, c.args), in, in, std::chrono::seconds(20));
    close(in);
    EXPECT_EQ(ended.exitCode, c.exitCode) << label << ": " << ended.err;
    EXPECT_EQ(ended.err, c.err) << label;
    EXPECT_EQ(ReadFile(old), "old contents") << label;
    EXPECT_EQ(ReadFile(ro), "read-only contents") << label;
    // Nothing is left behind, not even a temporary.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old", "ro", "sub"})) << label;
  }
}

// The four files of a run, valid or not.
struct RunFiles {
  std::string state, shot, record, audio;

  explicit RunFiles(const Folder& folder)
      : state(folder / "state"),
        shot(folder / "shot.png"),
        record(folder / "run.gif"),
        audio(folder / "run.wav") {}
  std::vector<std::string> Args() const {
    return {"--state", state, "--screenshot", shot, "--record", record, "--audio", audio};
  }
  void ExpectValid(const std::string& label) const {
    const std::string text = ReadFile(state);
    EXPECT_EQ(text.rfind("turns ", 0), 0u) << label;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13) << label;
    EXPECT_EQ(testing::ReadPng(shot).pixels.size(), 640u * 480u) << label;
    EXPECT_FALSE(testing::DecodeGif(record).frames.empty()) << label;
    EXPECT_TRUE(testing::ReadWav(audio).valid) << label;
  }
};

// Waits until the run has started its turns: its recording's temporary beside the target grows.
bool WaitForTurns(const Folder& folder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& name : folder.Names()) {
      struct stat status {};
      if (name.rfind(".run.gif.", 0) == 0 && stat((folder / name).c_str(), &status) == 0 &&
          status.st_size > 0) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(OutputFiles, AreReplacedWholeOrNotAtAll) {
  Folder folder;
  const RunFiles files(folder);
  for (const std::string& path : {files.state, files.shot, files.record, files.audio}) {
    WriteFile(path, "old");
  }
  chmod(files.state.c_str(), 0640);
  const int in = NullIn();
  // Killed outright in the middle of the run: every old file is as it was.
  const testing::Spawned killed = testing::Spawn(Join(kEndless, files.Args()), in, in);
  ASSERT_TRUE(WaitForTurns(folder));
  kill(killed.pid, SIGKILL);
  EXPECT_EQ(testing::WaitForEnd(killed).signal, SIGKILL);
  for (const std::string& path : {files.state, files.shot, files.record, files.audio}) {
    EXPECT_EQ(ReadFile(path), "old") << path;
  }
  // A run that ends replaces them, whole; a file keeps its permissions.
  const testing::Ended ended = testing::RunWired(Join(kShort, files.Args()), in, in);
  close(in);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  files.ExpectValid("a whole run");
  struct stat status {};
  ASSERT_EQ(stat(files.state.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(OutputFiles, DevicesAndFifosAreWrittenInPlace) {
  Folder folder;
  // Standard output, itself a file here: the state goes into it where the stream stands, and the
  // file is the same file afterwards.
  const std::string out = folder / "out";
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_EQ(write(outFd, "before\n", 7), 7);
  struct stat before {};
  fstat(outFd, &before);
  const int in = NullIn();
  testing::Ended ended = testing::RunWired(Join(kShort, {"--state", "/dev/stdout"}), in, outFd);
  close(outFd);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(ReadFile(out).rfind("before\nturns 500\n", 0), 0u) << ReadFile(out);
  struct stat after {};
  stat(out.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);

  // A FIFO: its reader gets the picture, and the FIFO stays a FIFO.
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadFile(fifo); });
  ended = testing::RunWired(Join(kShort, {"--screenshot", fifo}), in, in);
  reader.join();
  close(in);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(received.substr(1, 3), "PNG");
  ASSERT_EQ(stat(fifo.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"out", "fifo"}));
}

// SIGTERM and SIGHUP end a headless run through the end sequence, every file written whole, exit
// 0; SIGINT is a break, which ends it the same way once no key answers the prompt.
TEST(HeadlessSignals, EndTheRunCleanlyWithEveryFileWritten) {
  const std::string warning =
      "veldrim: a headless run with neither --turns nor --keys runs until a signal ends it "
      "(SIGTERM, SIGHUP, or Ctrl+C for a break)\n";
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    const std::string label = strsignal(signal);
    Folder folder;
    const RunFiles files(folder);
    const int in = NullIn();
    const testing::Spawned run =
        testing::Spawn(Join({"--headless", "--clock", "00:00:00.00"}, files.Args()), in, in);
    close(in);
    ASSERT_TRUE(WaitForTurns(folder)) << label;
    kill(run.pid, signal);
    const testing::Ended ended = testing::WaitForEnd(run, std::chrono::seconds(30));
    EXPECT_EQ(ended.exitCode, 0) << label << ": " << ended.err;
    EXPECT_EQ(ended.err, warning) << label;
    files.ExpectValid(label);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"state", "shot.png", "run.gif", "run.wav"}))
        << label;
  }
}

}  // namespace
}  // namespace veldrim::app
