/*
 * Wraps the system's calls on file descriptors, and sorts files into kinds by their status. The
 * read, write and seek wrappers pass on the system's result, so a failure is -1 with the reason in
 * errno.
 */
#include "host/os/descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace veldrim::os {

namespace {

FileKind KindOfStatus(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return FileKind::Regular;
  if (S_ISDIR(status.st_mode)) return FileKind::Folder;
  if (S_ISFIFO(status.st_mode)) return FileKind::Fifo;
  if (S_ISCHR(status.st_mode)) {
    // The null device, whatever name led to it.
    struct stat null {};
    // The extra stat may fail and change errno, so the caller's value is put back afterwards.
    const int code = errno;
    const bool isNull =
        stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && status.st_rdev == null.st_rdev;
    errno = code;
    return isNull ? FileKind::NullDevice : FileKind::Device;
  }
  if (S_ISBLK(status.st_mode)) return FileKind::Device;
  return FileKind::Other;
}

}  // namespace

FileKind KindOf(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 ? KindOfStatus(status) : FileKind::Missing;
}

// Links are followed, so a link has the kind of its target, and one that leads nowhere is Missing,
// as is a path that cannot be examined.
FileKind KindAt(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 ? KindOfStatus(status) : FileKind::Missing;
}

long WriteSome(int fd, const void* bytes, std::size_t size) {
  return static_cast<long>(write(fd, bytes, size));
}

long ReadSome(int fd, void* bytes, std::size_t size) {
  return static_cast<long>(read(fd, bytes, size));
}

long ReadAt(int fd, void* bytes, std::size_t size, std::int64_t offset) {
  return static_cast<long>(pread(fd, bytes, size, static_cast<off_t>(offset)));
}

std::int64_t Seek(int fd, std::int64_t offset, int whence) {
  return lseek(fd, static_cast<off_t>(offset), whence);
}

std::int64_t SizeOf(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 ? status.st_size : -1;
}

bool IsReadWrite(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  // The access mode is a value within a mask, not separate bits, so it is compared whole.
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

int Close(int fd) {
  return close(fd);
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::FILE* OpenStream(int fd, const char* mode) {
  // On success the stream owns the descriptor and fclose closes it; on failure it stays open and
  // the caller's to close.
  return fdopen(fd, mode);
}

int DescriptorOf(std::FILE* stream) {
  return fileno(stream);
}

int WaitForInput(std::span<const int> fds, std::span<bool> ready,
                 std::chrono::nanoseconds timeout) {
  // The program waits on two descriptors at most: what it reads, and the pipe that wakes it.
  std::array<pollfd, 4> polled{};
  const std::size_t count = std::min(fds.size(), polled.size());
  for (std::size_t i = 0; i < count; ++i) polled[i] = pollfd{fds[i], POLLIN, 0};
  constexpr std::int64_t kNsPerSecond = 1'000'000'000;
  // A timeout of 1.5 s becomes 1 s and 500,000,000 ns. A negative one passes no limit and waits
  // until something happens.
  const timespec limit{static_cast<time_t>(timeout.count() / kNsPerSecond),
                       static_cast<long>(timeout.count() % kNsPerSecond)};
  const int got = ppoll(polled.data(), count, timeout.count() < 0 ? nullptr : &limit, nullptr);
  for (std::size_t i = 0; i < ready.size(); ++i) {
    // Any event counts as ready, a hang-up or an error too, so that the caller's next read finds
    // out which. After a timeout or a failed wait every entry is false.
    ready[i] = got > 0 && i < count && polled[i].revents != 0;
  }
  return got;
}

}  // namespace veldrim::os
