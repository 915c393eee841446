#pragma once
// Starts the program with its standard streams wired as a test chooses, and waits for its end.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"

namespace veldrim::testing {

// A stream left closed for the program.
inline constexpr int kClosed = -1;

struct Spawned {
  pid_t pid = -1;
  std::string errPath;
};

// Starts the program with ARGS; its standard input and output are the given descriptors (or
// closed), its standard error goes to a file of the test's. With a WRAPPER (a command and its
// arguments, such as prlimit's), the wrapper starts the program.
inline Spawned Spawn(const std::vector<std::string>& args, int in, int out,
                     const std::vector<std::string>& wrapper = {}) {
  static int count = 0;
  Spawned spawned{-1, TempPath("spawn-err-" + std::to_string(++count))};
  std::vector<char*> argv;
  std::vector<std::string> copies = wrapper;
  copies.push_back(VELDRIM_BINARY);
  copies.insert(copies.end(), args.begin(), args.end());
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const auto& [from, to] : {std::pair{in, 0}, std::pair{out, 1}}) {
    if (from == kClosed) {
      posix_spawn_file_actions_addclose(&actions, to);
    } else {
      posix_spawn_file_actions_adddup2(&actions, from, to);
    }
  }
  posix_spawn_file_actions_addopen(&actions, 2, spawned.errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The program's signals as a shell would leave them, whatever the test runner did.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  if (posix_spawnp(&spawned.pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) {
    spawned.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned;
}

struct Ended {
  int exitCode = -1;  // -1: it did not exit by itself (a signal ended it, or the wait ran out)
  int signal = 0;
  std::string err;
};

// Waits at most `limit` for the program's end; past it the program is killed and the end is
// reported as not its own.
inline Ended WaitForEnd(const Spawned& spawned,
                        std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  Ended ended;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(spawned.pid, &status, WNOHANG);
    if (done == spawned.pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(spawned.pid, SIGKILL);
      waitpid(spawned.pid, &status, 0);
      ended.err = "(still running after the limit)";
      return ended;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  ended.err = ReadFile(spawned.errPath);
  unlink(spawned.errPath.c_str());
  return ended;
}

// Runs the program to its end with the streams given.
inline Ended RunWired(const std::vector<std::string>& args, int in, int out,
                      std::chrono::milliseconds limit = std::chrono::seconds(60),
                      const std::vector<std::string>& wrapper = {}) {
  return WaitForEnd(Spawn(args, in, out, wrapper), limit);
}

}  // namespace veldrim::testing
