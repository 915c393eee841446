// The files a run writes for the user, as a careful command-line tool writes them: a file that
// cannot be written is said in one line and makes the exit code 1, found before the first turn
// wherever it can be; a bad name is a usage fault; each file is replaced whole or not at all; and
// a signal ends a headless run as cleanly as closing the window ends a windowed one.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/gif_decode.h"
#include "tests/support/png_read.h"
#include "tests/support/spawn.h"
#include "tests/support/wav_test_file.h"

namespace veldrim::app {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The names in a folder, but for . and ..
std::set<std::string> NamesIn(const std::string& path) {
  std::set<std::string> names;
  DIR* dir = opendir(path.c_str());
  while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  if (dir != nullptr) closedir(dir);
  return names;
}

// A folder of the test's own, removed at its end.
class Folder {
 public:
  Folder() {
    std::string pattern = ::testing::TempDir() + "veldrim-outputs-XXXXXX";
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::set<std::string> Names() const { return NamesIn(path_); }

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
      {kEndless,
       {"--record", ro, "--record-format", "gif"},
       1,
       "veldrim: cannot record: " + ro + ": Permission denied\n"},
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
      // (An input from a file takes --turns' place, so this run is endless without it.)
      {{"--headless", "--clock", "00:00:00.00"},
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
       {"--record", "/dev/full", "--record-format", "gif"},
       1,
       "veldrim: cannot write the recording: /dev/full: No space left on device\n"},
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
// With a `prefix` of another temporary, waits until that one is there, which the run makes before
// its first turn.
bool WaitForTurns(const Folder& folder, const std::string& prefix = ".run.gif.") {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& name : folder.Names()) {
      struct stat status {};
      if (name.rfind(prefix, 0) == 0 && stat((folder / name).c_str(), &status) == 0 &&
          (status.st_size > 0 || prefix != ".run.gif.")) {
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

// A recording or an audio file whose write fails partway (a file size limit, a full device) ends
// the headless run at once, however many turns were asked for: one line, exit code 1, and the old
// file as it was.
TEST(SignalsAndLimits, AFailedWriteEndsTheRunAtOnce) {
  Folder folder;
  struct Case {
    std::string option;
    std::string path;
    std::vector<std::string> wrapper;
    std::string failure;  // what is said after "veldrim: "
  };
  const auto limit = [](const char* bytes) {
    return std::vector<std::string>{"prlimit", std::string("--fsize=") + bytes, "--"};
  };
  const std::string mp4 = folder / "limited.mp4", gif = folder / "limited.gif";
  const std::string mkv = folder / "limited.mkv", wav = folder / "limited.wav";
  const std::vector<Case> cases = {
      {"--record", mp4, limit("2000000"),
       "cannot write the recording: " + mp4 + ": File too large"},
      {"--record", gif, limit("300000"), "cannot write the recording: " + gif + ": File too large"},
      {"--record", mkv, limit("2000000"),
       "cannot write the recording: " + mkv + ": File too large"},
      {"--record",
       "/dev/full",
       {},
       "cannot write the recording: /dev/full: No space left on device"},
      {"--audio", wav, limit("300000"),
       "cannot write the audio: " + wav + ": cannot write: File too large"},
  };
  for (const Case& c : cases) {
    const bool device = c.path == "/dev/full";
    if (!device) WriteFile(c.path, "old");
    const int in = NullIn();
    // A device's name has no extension, so the GIF is named as such.
    const std::vector<std::string> output =
        device ? std::vector<std::string>{"--record-format", "gif", c.option, c.path}
               : std::vector<std::string>{c.option, c.path};
    const testing::Spawned run = testing::Spawn(Join(kEndless, output), in, in, c.wrapper);
    close(in);
    // The run has no end of its own but the failure: one that went on past it would be stopped at
    // the limit, which is wide, for an emulated processor is slow to fill even a small file.
    const testing::Ended ended = testing::WaitForEnd(run, std::chrono::seconds(180));
    EXPECT_EQ(ended.exitCode, 1) << c.path;
    EXPECT_EQ(ended.err, "veldrim: " + c.failure + "\n");
    if (!device) {
      EXPECT_EQ(ReadFile(c.path), "old") << c.path;
    }
  }
  EXPECT_EQ(folder.Names(),
            (std::set<std::string>{"limited.mp4", "limited.gif", "limited.mkv", "limited.wav"}));
}

// An output opened before the first turn on a FIFO that nothing reads waits for a reader; each of
// the signals that end a run ends that wait at once, in one line with exit code 1, every format and
// output alike.
TEST(SignalsAndLimits, EndTheWaitForAReaderBeforeTheFirstTurn) {
  Folder folder;
  struct Output {
    const char* option;
    const char* name;  // of the FIFO, whose extension chooses a recording's format
    const char* what;
  };
  const Output outputs[] = {
      {"--record", "clip.gif", "cannot record"},
      {"--record", "clip.mp4", "cannot record"},
      {"--audio", "sound.wav", "cannot write the audio"},
      {"--redirect-output", "out", "cannot write the redirected output"},
  };
  for (const Output& output : outputs) {
    const std::string fifo = folder / output.name;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      const std::string label = std::string(output.name) + ", " + strsignal(signal);
      const int in = NullIn();
      const testing::Spawned run = testing::Spawn(Join(kEndless, {output.option, fifo}), in, in);
      close(in);
      // Long enough for the run to be waiting in the open, whatever the machine's load.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const auto sent = std::chrono::steady_clock::now();
      kill(run.pid, signal);
      const testing::Ended ended = testing::WaitForEnd(run, std::chrono::seconds(10));
      EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2)) << label;
      EXPECT_EQ(ended.exitCode, 1) << label;
      EXPECT_EQ(ended.err, "veldrim: " + std::string(output.what) + ": " + fifo +
                               ": a signal ended the wait for a reader\n")
          << label;
    }
    struct stat status {};
    ASSERT_EQ(stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << output.name;
    unlink(fifo.c_str());
  }
  EXPECT_EQ(folder.Names(), std::set<std::string>{});
}

// Places another user may have prepared, and outputs that cannot take what is written. Each is
// refused at once in one line (exit 1), or written whole where it is sound to; the file a planted
// link leads to is never touched, an old file stays as it was, and no temporary is left.
TEST(OutputFiles, HostilePlacesAreRefusedOrWrittenWhole) {
  Folder folder;
  uid_t nobody = 0;
  gid_t nogroup = 0;
  const bool root = geteuid() == 0 && testing::NobodyIds(nobody, nogroup);
  // A folder that every user may write to, as /tmp, and in it a link that another user planted.
  const std::string shared = folder / "shared", outside = folder / "outside";
  mkdir(shared.c_str(), 0755);
  chmod(shared.c_str(), 01777);
  const std::string planted = shared + "/planted", mine = shared + "/mine";
  ASSERT_EQ(symlink(outside.c_str(), planted.c_str()), 0);
  ASSERT_EQ(symlink((folder / "target").c_str(), mine.c_str()), 0);
  if (root) {
    ASSERT_EQ(lchown(planted.c_str(), nobody, nogroup), 0);
  }
  const auto refusal = [&](const std::string& what) {
    return "veldrim: " + what + ": " + planted + ": not followed: " + planted +
           " is another user's symbolic link in a folder that every user may write to\n";
  };
  const std::string readOnly = folder / "read-only", fifo = folder / "fifo";
  WriteFile(readOnly, "kept");
  chmod(readOnly.c_str(), 0444);
  mkfifo(fifo.c_str(), 0600);
  // A regular file among the devices, as /dev/shm holds them: replaced like any file.
  const std::string shm = "/dev/shm/veldrim-outputs-" + std::to_string(getpid());
  struct Case {
    std::string what;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    std::function<void()> check;  // what else must hold afterwards
    bool rootOnly = false;        // only root can give a file to another user
    bool closedOut = false;       // standard output closed, else the null device
  };
  const auto outsideKept = [&] { EXPECT_EQ(ReadFile(outside), "outside"); };
  const std::vector<Case> cases = {
      {"a planted link as the state", Join(kEndless, {"--state", planted}), 1,
       refusal("cannot write the state"), outsideKept, true},
      {"a planted link as the screenshot", Join(kEndless, {"--screenshot", planted}), 1,
       refusal("cannot write the screenshot"), outsideKept, true},
      {"a planted link as the recording",
       Join(kEndless, {"--record", planted, "--record-format", "gif"}), 1, refusal("cannot record"),
       outsideKept, true},
      {"a planted link as the audio", Join(kEndless, {"--audio", planted}), 1,
       refusal("cannot write the audio"), outsideKept, true},
      {"a planted link as the printer", Join(kEndless, {"--printer", planted}), 1,
       refusal("cannot print"), outsideKept, true},
      {"a planted link as the redirected output", Join(kEndless, {"--redirect-output", planted}), 1,
       refusal("cannot write the redirected output"), outsideKept, true},
      {"one's own link in the shared folder", Join(kShort, {"--state", mine}), 0, "",
       [&] {
         EXPECT_EQ(ReadFile(folder / "target").rfind("turns 500\n", 0), 0u);
         EXPECT_TRUE(std::filesystem::is_symlink(mine));
       }},
      {"a file of another user's, replaced",
       Join(kShort, {"--state", folder / "theirs", "--screenshot", folder / "theirs.png",
                     "--record", folder / "theirs.gif", "--audio", folder / "theirs.wav"}),
       0, "",
       [&] {
         for (const std::string name : {"theirs", "theirs.png", "theirs.gif", "theirs.wav"}) {
           struct stat status {};
           ASSERT_EQ(stat((folder / name).c_str(), &status), 0) << name;
           EXPECT_EQ(status.st_uid, nobody) << name;
           EXPECT_EQ(status.st_gid, nogroup) << name;
           EXPECT_GT(status.st_size, 10) << name;
         }
       },
       true},
      {"a regular file under /dev", Join(kShort, {"--screenshot", shm}), 0, "",
       [&] {
         // The same picture as one written anywhere else, and nothing of the old file after it.
         testing::RunWired(Join(kShort, {"--screenshot", folder / "reference.png"}), NullIn(),
                           NullIn());
         EXPECT_EQ(ReadFile(shm), ReadFile(folder / "reference.png"));
         std::remove((folder / "reference.png").c_str());
       }},
      {"a read-only file as the redirected output", Join(kEndless, {"--redirect-output", readOnly}),
       1, "veldrim: cannot write the redirected output: " + readOnly + ": Permission denied\n",
       [&] { EXPECT_EQ(ReadFile(readOnly), "kept"); }},
      {"a closed standard output as the redirected output",
       Join(kEndless, {"--redirect-output", "/dev/stdout"}), 1,
       "veldrim: cannot write the redirected output: /dev/stdout: Bad file descriptor\n", [] {},
       false, true},
      {"a closed standard output as the state", Join(kEndless, {"--state", "/dev/stdout"}), 1,
       "veldrim: cannot write the state: /dev/stdout: Bad file descriptor\n", [] {}, false, true},
      {"a FIFO that nothing reads as the printer",
       Join(kShort, {"--printer", fifo, "--keys", "5:ctrl+prtsc"}), 1,
       "veldrim: cannot print: " + fifo +
           ": cannot open it: No such device or address (a FIFO that nothing reads)\n",
       [] {}},
  };
  for (const Case& c : cases) {
    if (c.rootOnly && !root) {
      std::cout << "skipped as not root (only root can give a file to another user): " << c.what
                << "\n";
      continue;
    }
    WriteFile(outside, "outside");
    WriteFile(folder / "target", "old");
    for (const std::string name : {"theirs", "theirs.png", "theirs.gif", "theirs.wav"}) {
      WriteFile(folder / name, "old");
      if (root) {
        ASSERT_EQ(chown((folder / name).c_str(), nobody, nogroup), 0);
      }
    }
    WriteFile(shm, std::string(200000, 'x'));
    const std::set<std::string> names = folder.Names();
    SCOPED_TRACE(c.what);
    const int in = NullIn();
    const testing::Ended ended = testing::RunWired(c.args, in, c.closedOut ? testing::kClosed : in,
                                                   std::chrono::seconds(20));
    close(in);
    EXPECT_EQ(ended.exitCode, c.exitCode) << c.what << ": " << ended.err;
    EXPECT_EQ(ended.err, c.err) << c.what;
    c.check();
    // Nothing is left behind, not even a temporary; the planted link is still the link it was.
    EXPECT_EQ(folder.Names(), names) << c.what;
    EXPECT_EQ(NamesIn(shared), (std::set<std::string>{"planted", "mine"})) << c.what;
    for (const std::string& name : NamesIn("/dev/shm")) {
      EXPECT_EQ(name.find(".veldrim-outputs-"), std::string::npos) << c.what << ": " << name;
    }
    char link[4096] = {};
    EXPECT_GT(readlink(planted.c_str(), link, sizeof link), 0) << c.what;
    EXPECT_EQ(std::string(link), outside) << c.what;
  }
  std::remove(shm.c_str());
}

// Sends `signal` every `pause` until the run ends by itself, or 20 s have passed.
testing::Ended SignalUntilTheEnd(const testing::Spawned& run, int signal,
                                 std::chrono::milliseconds pause) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (waitpid(run.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return testing::WaitForEnd(run, {});
    kill(run.pid, signal);
    std::this_thread::sleep_for(pause);
  }
  testing::Ended ended;
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  ended.err = ReadFile(run.errPath);
  std::remove(run.errPath.c_str());
  return ended;
}

// Signals that come as the files are written, and limits that the system sets on the run. The
// signals end nothing halfway: every file is whole, or (where the user cut a wait short) said to
// have failed. A limit makes a file fail in one line, exit 1, the old file as it was, no temporary
// left.
TEST(SignalsAndLimits, LeaveEveryFileWholeOrAsItWas) {
  Folder folder;
  const RunFiles files(folder);
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  enum class Signals { None, IntStream, TermStream, TermAtTheEnd };
  struct Case {
    std::string what;
    std::vector<std::string> args;
    Signals signals;
    std::vector<std::string> wrapper;
    int exitCode;
    std::string err;
    bool whole;  // the four files written whole, else each as it was
  };
  const std::vector<std::string> small = {"prlimit", "--fsize=100", "--"};
  const auto tooLarge = [&](const std::string& what, const std::string& path) {
    return "veldrim: " + what + ": " + path + ": File too large\n";
  };
  const std::vector<Case> cases = {
      {"SIGINT again and again", Join(kEndless, files.Args()), Signals::IntStream, {}, 0, "", true},
      {"SIGTERM again and again",
       Join(kEndless, files.Args()),
       Signals::TermStream,
       {},
       0,
       "",
       true},
      {"SIGTERM while the screenshot waits for a FIFO's reader",
       Join(kShort, {"--screenshot", fifo, "--state", files.state}),
       Signals::TermAtTheEnd,
       {},
       1,
       "veldrim: cannot write the screenshot: " + fifo + ": a signal ended the wait for a reader\n",
       false},
      {"a small file size limit and the recording", Join(kShort, {"--record", files.record}),
       Signals::None, small, 1, tooLarge("cannot write the recording", files.record), false},
      {"a small file size limit and the audio", Join(kShort, {"--audio", files.audio}),
       Signals::None, small, 1,
       "veldrim: cannot write the audio: " + files.audio + ": cannot write: File too large\n",
       false},
      {"a small file size limit and the state", Join(kShort, {"--state", files.state}),
       Signals::None, small, 1, tooLarge("cannot write the state", files.state), false},
      {"a small file size limit and the screenshot", Join(kShort, {"--screenshot", files.shot}),
       Signals::None, small, 1, tooLarge("cannot write the screenshot", files.shot), false},
  };
  for (const Case& c : cases) {
    for (const std::string& path : {files.state, files.shot, files.record, files.audio}) {
      WriteFile(path, "old");
    }
    const int in = NullIn();
    const testing::Spawned run = testing::Spawn(c.args, in, in, c.wrapper);
    close(in);
    testing::Ended ended;
    switch (c.signals) {
      case Signals::None:
        ended = testing::WaitForEnd(run, std::chrono::seconds(20));
        break;
      case Signals::IntStream:
      case Signals::TermStream:
        ASSERT_TRUE(WaitForTurns(folder)) << c.what;
        ended = SignalUntilTheEnd(run, c.signals == Signals::IntStream ? SIGINT : SIGTERM,
                                  std::chrono::milliseconds(1));
        break;
      case Signals::TermAtTheEnd:
        // The 500 turns take milliseconds, and the screenshot's open then waits; a signal that
        // comes sooner ends the run, and the next the wait.
        ASSERT_TRUE(WaitForTurns(folder, ".state.")) << c.what;
        ended = SignalUntilTheEnd(run, SIGTERM, std::chrono::milliseconds(100));
        break;
    }
    EXPECT_EQ(ended.exitCode, c.exitCode) << c.what << ": " << ended.err;
    EXPECT_EQ(ended.err, c.err) << c.what;
    if (c.whole) {
      files.ExpectValid(c.what);
    } else if (c.signals == Signals::TermAtTheEnd) {
      const std::string state = ReadFile(files.state);
      EXPECT_EQ(state.rfind("turns ", 0), 0u) << c.what;
      EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 13) << c.what;
    } else {
      for (const std::string& path : {files.state, files.shot, files.record, files.audio}) {
        EXPECT_EQ(ReadFile(path), "old") << c.what << ": " << path;
      }
    }
    EXPECT_EQ(folder.Names(),
              (std::set<std::string>{"state", "shot.png", "run.gif", "run.wav", "fifo"}))
        << c.what;
  }
}

// Too little memory, or no thread to be had (ulimit -v): whatever the program cannot get ends it in
// one line with exit code 1, the old files as they were and no temporary left, never in an abort or
// a crash. The runs go from the least address space the program starts in at all (below it only the
// system's loader speaks) up to where the run succeeds.
TEST(SignalsAndLimits, TooLittleMemoryEndsTheRunInOneLine) {
  if (!VELDRIM_ADDRESS_LIMITS) {
    GTEST_SKIP() << "a sanitizer's shadow memory or an emulator needs more address space than a "
                    "limit leaves the program";
  }
  const auto limited = [](std::int64_t bytes) {
    return std::vector<std::string>{"prlimit", "--as=" + std::to_string(bytes), "--"};
  };
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  constexpr std::int64_t kStep = 256 * 1024;
  std::int64_t low = 4 << 20, high = 512 << 20;  // the program starts in `high` and not in `low`
  ASSERT_EQ(testing::RunWired({"--version"}, null, null, std::chrono::seconds(20), limited(high))
                .exitCode,
            0);
  while (high - low > kStep) {
    const std::int64_t middle = (low + high) / 2;
    const bool starts =
        testing::RunWired({"--version"}, null, null, std::chrono::seconds(20), limited(middle))
            .exitCode == 0;
    (starts ? high : low) = middle;
  }
  Folder folder;
  const RunFiles files(folder);
  const std::set<std::string> lines = {
      "veldrim: out of memory\n",
      "veldrim: the system refused a thread or a lock: Resource temporarily unavailable\n"};
  int failed = 0, succeeded = 0;
  for (std::int64_t limit = high + kStep; succeeded < 2 && limit < high + (64 << 20);
       limit += 2 * kStep) {
    const std::string label = std::to_string(limit / 1024) + " KiB";
    for (const std::string& path : {files.state, files.shot, files.record, files.audio}) {
      WriteFile(path, "old");
    }
    const testing::Ended ended = testing::RunWired(Join(kShort, files.Args()), null, null,
                                                   std::chrono::seconds(20), limited(limit));
    EXPECT_TRUE(ended.exitCode == 0 || ended.exitCode == 1)
        << label << ": exit code " << ended.exitCode << ", signal " << ended.signal << ": "
        << ended.err;
    if (ended.exitCode == 0) {
      ++succeeded;
      files.ExpectValid(label);
    } else {
      ++failed;
      EXPECT_EQ(lines.count(ended.err), 1u) << label << ": " << ended.err;
      for (const std::string& path : {files.state, files.shot, files.record, files.audio}) {
        EXPECT_EQ(ReadFile(path), "old") << label << ": " << path;
      }
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"state", "shot.png", "run.gif", "run.wav"}))
        << label;
  }
  close(null);
  EXPECT_GT(failed, 0) << "no limit made the run fail";
  EXPECT_EQ(succeeded, 2) << "no limit let the run succeed";
}

}  // namespace
}  // namespace veldrim::app
