#include "host/os/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "host/os/stream_names.h"
#include "runtime/shown_text.h"

namespace veldrim::os {

namespace {

std::string Reason(const std::string& path, int code) {
  return runtime::ShownText(path) + ": " + std::strerror(code);
}

// Why an open failed. A FIFO's open waits for its reader, and a signal may cut that wait short.
std::string OpenFailure(const std::string& path, int code) {
  if (code == EINTR) return runtime::ShownText(path) + ": a signal ended the wait for a reader";
  return Reason(path, code);
}

// The permissions a new file gets from this process: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Leaf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor that a path such as /dev/stdout or /dev/fd/3 names, or -1 for any other path.
// Such a name stands for one of the program's streams, whatever that is (a file too), so it is
// written in place: a copy of that descriptor goes on where the stream stands, as the caller's
// shell left it.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  if (const int fd = DescriptorAfter(path, "/dev/fd/"); fd >= 0) return fd;
  return DescriptorAfter(path, "/proc/self/fd/");
}

// Whether the descriptor is open for writing. A closed standard stream stands in as the null device
// opened for reading, and must fail as the closed stream would.
bool IsWritable(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Whether `link` (a symbolic link in `folder`) is one that another user may have planted: the
// folder is sticky and every user may write to it (as /tmp), and the link belongs to neither this
// process's user nor the folder's owner. Followed, such a link would turn a write of ours onto any
// file its owner chose, so it is refused, as the kernel's protected_symlinks rule refuses it.
bool IsPlanted(const std::string& folder, const struct stat& link) {
  struct stat status {};
  if (stat(folder.empty() ? "/" : folder.c_str(), &status) != 0) return false;
  return (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0 &&
         link.st_uid != geteuid() && link.st_uid != status.st_uid;
}

// Adds the parts of `path` to `todo`, the first part last, so that it is taken next.
void AddParts(const std::string& path, std::vector<std::string>& todo) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

enum class Links {
  Followed,  // `resolved` holds the path
  Unknown,   // they could not be followed here; the system follows them as it opens the file
  Refused,   // one was planted (IsPlanted); `error` says which
};

// Follows the links in `path` one by one, as the system does, into `resolved`: the path made
// absolute and free of links. For a file not there yet, and for a last link that leads nowhere, the
// folder is resolved and the leaf kept, so that the new file takes the leaf's place. Each link is
// checked on the way.
Links FollowLinks(const std::string& path, std::string& resolved, std::string& error) {
  constexpr int kMaxLinks = 40;  // as many as the system follows
  std::string done;              // the part walked, free of links; empty for the root
  if (!path.starts_with('/')) {
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr) return Links::Unknown;
    if (std::string_view(folder) != "/") done = folder;
  }
  std::vector<std::string> todo;
  AddParts(path, todo);
  for (int links = 0; !todo.empty();) {
    const std::string part = std::move(todo.back());
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      done.erase(std::min(done.rfind('/'), done.size()));
      continue;
    }
    const std::string next = done + "/" + part;
    struct stat link {};
    if (lstat(next.c_str(), &link) != 0) {
      if (errno != ENOENT || !todo.empty()) return Links::Unknown;
      resolved = next;
      return Links::Followed;
    }
    if (!S_ISLNK(link.st_mode)) {
      done = next;
      continue;
    }
    if (IsPlanted(done, link)) {
      error = runtime::ShownText(path) + ": not followed: " + runtime::ShownText(next) +
              " is another user's symbolic link in a folder that every user may write to";
      return Links::Refused;
    }
    struct stat target {};
    if (todo.empty() && stat(next.c_str(), &target) != 0 && errno == ENOENT) {
      resolved = next;
      return Links::Followed;
    }
    char text[PATH_MAX];
    const ssize_t length = readlink(next.c_str(), text, sizeof text);
    if (++links > kMaxLinks || length <= 0 || length == static_cast<ssize_t>(sizeof text)) {
      return Links::Unknown;
    }
    if (text[0] == '/') done.clear();
    AddParts(std::string(text, static_cast<std::size_t>(length)), todo);
  }
  resolved = done.empty() ? "/" : done;
  return Links::Followed;
}

// The file that `path` names, its links followed (FollowLinks), in `target`. Gives false, with the
// reason in `error`, for a planted link on the way.
bool FindTarget(const std::string& path, std::string& target, std::string& error) {
  switch (FollowLinks(path, target, error)) {
    case Links::Followed: {
      // A link whose text is no path (the system's own, as /proc/PID/fd/N for a pipe) leads where
      // only the system can follow it, so the path is then taken as it stands.
      struct stat named {};
      struct stat found {};
      if (stat(path.c_str(), &named) == 0 &&
          (stat(target.c_str(), &found) != 0 || found.st_dev != named.st_dev ||
           found.st_ino != named.st_ino)) {
        target = path;
      }
      return true;
    }
    case Links::Unknown:
      target = path;
      return true;
    case Links::Refused:
      return false;
  }
  return false;
}

// The signals that end a run: SIGINT, SIGTERM and SIGHUP.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

// Opens `path` for writing with `flags`. A FIFO's open waits for its reader. Before the run starts
// the ending signals are held on this thread, so that they reach the run's watch once it starts;
// but a held signal cannot cut short a blocking open, and the user's Ctrl+C would wait for a reader
// that may never come. So while they are held, the open looks for the reader in short steps and
// takes such a signal between them: the open then fails with EINTR, as a signal makes it fail once
// the run's files are written.
int OpenForWriting(const std::string& path, int flags) {
  const sigset_t ending = EndingSignals();
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  const bool held = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 &&
                    sigismember(&mask, SIGHUP) == 1;
  if (!held) return open(path.c_str(), flags, 0666);
  for (;;) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK, 0666);
    if (fd >= 0) {
      // The writes that follow wait for the reader as any write does.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    // ENXIO is a FIFO without a reader, or a device without its hardware, which waits for nothing.
    const int code = errno;
    struct stat status {};
    if (code != ENXIO || stat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) {
      errno = code;
      return -1;
    }
    // A reader is seen within this step of coming.
    const timespec step{0, 20'000'000};
    if (sigtimedwait(&ending, nullptr, &step) > 0) {
      errno = EINTR;
      return -1;
    }
  }
}

// Gives a replacement the owner and group of the file it replaces, as careful editors do. Only a
// privileged process may give a file to another user; any other keeps at least the group where it
// belongs to it.
void KeepOwner(int fd, const struct stat& replaced) {
  if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
    [[maybe_unused]] const int kept = fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  }
}

}  // namespace

bool OutputFile::Prepare(std::string& error) {
  Abandon();
  if (path_.empty()) {
    error = "no file name given";
    return false;
  }
  if (const int named = NamedDescriptor(path_); named >= 0) {
    if (!IsWritable(named)) {
      error = Reason(path_, EBADF);
      return false;
    }
    inPlace_ = true;
    prepared_ = true;
    return true;
  }
  std::string target;
  if (!FindTarget(path_, target, error)) return false;
  struct stat status {};
  const bool exists = stat(target.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) {
    error = Reason(path_, EISDIR);
    return false;
  }
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a FIFO is written in place, and opened only when the writing starts.
    if (access(target.c_str(), W_OK) != 0) {
      error = Reason(path_, errno);
      return false;
    }
    target_ = target;
    inPlace_ = true;
    prepared_ = true;
    return true;
  }
  // A file without write permission is not replaced, even when the system would allow it (as it
  // does for root).
  if (exists && (access(target.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0)) {
    error = Reason(path_, EACCES);
    return false;
  }
  inPlace_ = false;
  target_ = target;
  std::string pattern = Folder(target_) + "/." + Leaf(target_) + ".XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path_, errno);
    return false;
  }
  // The replacement keeps the owner and the permissions the file had; the owner first, since a
  // change of owner clears the set-user-ID bits. A new file gets the permissions of any new file.
  if (exists) KeepOwner(fd, status);
  fchmod(fd, exists ? (status.st_mode & 07777) : NewFileMode());
  temporary_ = pattern;
  fd_ = fd;
  prepared_ = true;
  return true;
}

int OutputFile::OpenDescriptor(std::string& error) {
  if (!prepared_) {
    error = path_ + ": not prepared";
    return -1;
  }
  int fd = -1;
  if (!inPlace_) {
    fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  } else if (const int named = NamedDescriptor(path_); named >= 0) {
    fd = fcntl(named, F_DUPFD_CLOEXEC, 0);
  } else {
    fd = OpenForWriting(target_, O_WRONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (fd < 0) error = OpenFailure(path_, errno);
  return fd;
}

std::FILE* OutputFile::OpenStream(std::string& error) {
  const int fd = OpenDescriptor(error);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    error = Reason(path_, errno);
    close(fd);
  }
  return stream;
}

bool OutputFile::Commit(std::string& error) {
  if (!prepared_) {
    error = path_ + ": not prepared";
    return false;
  }
  if (inPlace_) {
    prepared_ = false;
    return true;
  }
  // The contents reach the disk before the name does, so that not even a crash of the system leaves
  // the target empty.
  const bool synced = fsync(fd_) == 0 || errno == EINVAL;
  const int syncError = errno;
  const int closed = close(std::exchange(fd_, -1));
  if (!synced || closed != 0) {
    if (!synced) errno = syncError;
    error = Reason(path_, errno);
    Abandon();
    return false;
  }
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = Reason(path_, errno);
    Abandon();
    return false;
  }
  temporary_.clear();
  prepared_ = false;
  return true;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  prepared_ = false;
}

bool CanAppendTo(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  std::string target;
  if (!FindTarget(path, target, error)) return false;
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      error = Reason(path, EISDIR);
      return false;
    }
    if (access(target.c_str(), W_OK) != 0 ||
        (S_ISREG(status.st_mode) && (status.st_mode & 0222) == 0)) {
      error = Reason(path, EACCES);
      return false;
    }
    return true;
  }
  if (errno != ENOENT || access(Folder(target).c_str(), W_OK | X_OK) != 0) {
    error = Reason(path, errno);
    return false;
  }
  return true;
}

int OpenAppended(const std::string& path, std::string& error) {
  const auto fail = [&](int code) {
    error = Reason(path, code);
    errno = code;
    return -1;
  };
  if (!CanAppendTo(path, error)) return -1;
  std::string target;
  if (!FindTarget(path, target, error)) return -1;
  struct stat checked {};
  const bool exists = stat(target.c_str(), &checked) == 0;
  if (exists && S_ISDIR(checked.st_mode)) return fail(EISDIR);
  // The file opened is the one checked: a new one must still be new (O_EXCL), a target free of
  // links gets none planted at its end (O_NOFOLLOW), and what is opened must be the file that was
  // looked at. A link is left at the end only where it was checked and cannot be resolved here: a
  // name of the system's own (/proc/self/fd/N), or one's own link to a file not there yet.
  struct stat named {};
  const bool lastIsLink = lstat(target.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
  // A FIFO with no reader fails the open at once rather than holding the program there, where no
  // signal could end it. Once open, the file blocks again.
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!lastIsLink) flags |= O_NOFOLLOW;
  if (!exists) flags |= O_CREAT | (lastIsLink ? 0 : O_EXCL);
  const int fd = open(target.c_str(), flags, 0666);
  const int code = errno;
  struct stat opened {};
  if (fd >= 0 && fstat(fd, &opened) == 0 &&
      (!exists || (opened.st_dev == checked.st_dev && opened.st_ino == checked.st_ino))) {
    const int status = fcntl(fd, F_GETFL);
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
  }
  if (fd >= 0) close(fd);
  // ELOOP and EEXIST: a link, or another file, took the checked one's place as it was opened.
  if (fd >= 0 || code == ELOOP || (code == EEXIST && !exists)) {
    error = runtime::ShownText(path) + ": not followed: " + runtime::ShownText(target) +
            " was replaced as it was opened";
    errno = EEXIST;
    return -1;
  }
  return fail(code);
}
int OpenEmptied(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name given";
    return -1;
  }
  if (const int named = NamedDescriptor(path); named >= 0) {
    const int fd = IsWritable(named) ? fcntl(named, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0) error = Reason(path, IsWritable(named) ? errno : EBADF);
    return fd;
  }
  std::string target;
  if (!FindTarget(path, target, error)) return -1;
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      error = Reason(path, EISDIR);
      return -1;
    }
    // As for a replaced file, one without write permission is refused even where the system
    // would allow the write.
    if (S_ISREG(status.st_mode) &&
        (access(target.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0)) {
      error = Reason(path, EACCES);
      return -1;
    }
  }
  const int fd = OpenForWriting(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) error = OpenFailure(path, errno);
  return fd;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  const bool firstExists = stat(a.c_str(), &first) == 0;
  const bool secondExists = stat(b.c_str(), &second) == 0;
  if (firstExists != secondExists) return false;
  if (firstExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  std::string firstTarget, secondTarget, ignored;
  return FindTarget(a, firstTarget, ignored) && FindTarget(b, secondTarget, ignored) &&
         firstTarget == secondTarget;
}

}  // namespace veldrim::os
