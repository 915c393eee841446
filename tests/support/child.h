#pragma once
// Runs part of a test in a child process, bounded in time and, when asked, as the user nobody.
// As root no permission holds, so a test of what a permission refuses runs its part as nobody.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace veldrim::testing {

struct ChildEnd {
  bool inTime = false;  // the child ended by itself within the limit
  std::string out;      // what the body gave
  std::string err;      // what the child wrote on standard error
};

// The user nobody's ids, or nothing when there is no such user.
inline bool NobodyIds(uid_t& uid, gid_t& gid) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return false;
  uid = nobody->pw_uid;
  gid = nobody->pw_gid;
  return true;
}

// Runs `body` in a child, as nobody when `asNobody` and the test is root, and gives its result and
// standard error. A child still running after `limit` is killed.
inline ChildEnd RunInChild(const std::function<std::string()>& body, bool asNobody = false,
                           std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    uid_t uid = 0;
    gid_t gid = 0;
    if (asNobody && geteuid() == 0 &&
        (!NobodyIds(uid, gid) || setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
         setuid(uid) != 0)) {
      _exit(3);
    }
    const std::string result = body();
    [[maybe_unused]] const ssize_t put = write(out[1], result.data(), result.size());
    _exit(0);
  }
  close(out[1]);
  close(err[1]);
  ChildEnd end;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Both pipes are read as the child goes, so that a child with much to say cannot stall on them.
  for (int open = 2; open > 0;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};  // a closed one is -1
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? end.out : end.err).append(buffer, static_cast<std::size_t>(got));
      } else {
        --open;
        close(i == 0 ? out[0] : err[0]);
        (i == 0 ? out[0] : err[0]) = -1;
      }
    }
  }
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(1000);
  }
  end.inTime = done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (done != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  for (const int fd : {out[0], err[0]}) {
    if (fd >= 0) close(fd);
  }
  return end;
}

// Whether a child run as nobody may pass into `folder`; one in a folder that only its owner may
// enter (a closed $TMPDIR) cannot be reached, and a test of the user's permissions cannot hold
// there.
inline bool NobodyCanReach(const std::string& folder) {
  return RunInChild([&] { return std::string(access(folder.c_str(), X_OK) == 0 ? "yes" : "no"); },
                    true)
             .out == "yes";
}

}  // namespace veldrim::testing
