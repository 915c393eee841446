#include "host/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace veldrim::os {

const char* const kPathSeparators = "/";
const char kPathSeparator = '/';

int OpenForReading(const std::string& path) {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer that may never come; a regular
  // file reads the same either way.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // A folder opens for reading, but no read gives anything but a failure.
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

int MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

}  // namespace veldrim::os
