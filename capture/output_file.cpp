#include "capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace veldrim::capture {

namespace {

std::string Reason(const std::string& path, int code) {
  return path + ": " + std::strerror(code);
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

// Whether the path is in /dev or /proc. Such a path names a device or another process's stream
// (/dev/stdout is a link to whatever standard output is, which may be a file too), so its target is
// written in place.
bool IsSystemPath(const std::string& path) {
  return path.starts_with("/dev/") || path.starts_with("/proc/");
}

// The descriptor that a path such as /dev/stdout or /dev/fd/3 names, or -1 for any other path.
// Writing to a copy of that descriptor goes on where the stream stands, as the caller's shell left
// it.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::string_view start = prefix;
    if (!path.starts_with(start) || path.size() == start.size() || path.size() > start.size() + 4) {
      continue;
    }
    int fd = 0;
    for (std::size_t i = start.size(); i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9') return -1;
      fd = fd * 10 + (path[i] - '0');
    }
    return fd;
  }
  return -1;
}

// The path made absolute and free of links. For a file not there yet, only its folder is resolved,
// and the leaf is kept as it is.
std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) != nullptr) return buffer;
  if (realpath(Folder(path).c_str(), buffer) != nullptr) {
    return std::string(buffer) + "/" + Leaf(path);
  }
  return path;
}

}  // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      prepared_(std::exchange(other.prepared_, false)),
      inPlace_(other.inPlace_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    path_ = std::move(other.path_);
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    fd_ = std::exchange(other.fd_, -1);
    prepared_ = std::exchange(other.prepared_, false);
    inPlace_ = other.inPlace_;
  }
  return *this;
}

bool OutputFile::Prepare(std::string& error) {
  Abandon();
  if (path_.empty()) {
    error = "no file name given";
    return false;
  }
  struct stat status {};
  const bool exists = stat(path_.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) {
    error = Reason(path_, EISDIR);
    return false;
  }
  if (exists && (!S_ISREG(status.st_mode) || IsSystemPath(path_))) {
    // A device or a FIFO is written in place, and opened only when the writing starts.
    if (access(path_.c_str(), W_OK) != 0) {
      error = Reason(path_, errno);
      return false;
    }
    inPlace_ = true;
    prepared_ = true;
    return true;
  }
  // A file without write permission is not replaced, even when the system would allow it (as it
  // does for root).
  if (exists && (access(path_.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0)) {
    error = Reason(path_, EACCES);
    return false;
  }
  inPlace_ = false;
  target_ = exists ? Resolved(path_) : path_;
  std::string pattern = Folder(target_) + "/." + Leaf(target_) + ".XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path_, errno);
    return false;
  }
  // The replacement keeps the permissions the file had. A new file gets those of any new file.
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
    fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (fd < 0) error = Reason(path_, errno);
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
  const int closed = close(std::exchange(fd_, -1));
  if (closed != 0) {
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

bool WriteTextFile(OutputFile& file, const std::string& text, std::string& error) {
  std::FILE* stream = file.OpenStream(error);
  if (stream == nullptr) {
    file.Abandon();
    return false;
  }
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
  const int code = errno;
  if (std::fclose(stream) != 0 || !written) {
    error = Reason(file.path(), code != 0 ? code : errno);
    file.Abandon();
    return false;
  }
  return file.Commit(error);
}

bool CanAppendTo(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      error = Reason(path, EISDIR);
      return false;
    }
    if (access(path.c_str(), W_OK) != 0 ||
        (S_ISREG(status.st_mode) && (status.st_mode & 0222) == 0)) {
      error = Reason(path, EACCES);
      return false;
    }
    return true;
  }
  if (errno != ENOENT || access(Folder(path).c_str(), W_OK | X_OK) != 0) {
    error = Reason(path, errno);
    return false;
  }
  return true;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  const bool firstExists = stat(a.c_str(), &first) == 0;
  const bool secondExists = stat(b.c_str(), &second) == 0;
  if (firstExists != secondExists) return false;
  if (firstExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  return Resolved(a) == Resolved(b);
}

}  // namespace veldrim::capture
