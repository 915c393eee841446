#pragma once
// How a path names one of the program's own streams by its number (/dev/fd/N), read alike on
// every system: POSIX has such files, and Windows' program gives the names the same meaning.

#include <string_view>

namespace veldrim::os {

// The N of a path that is `prefix` followed by one to four digits; -1 for any other path.
inline int DescriptorAfter(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix) || path.size() == prefix.size() ||
      path.size() > prefix.size() + 4) {
    return -1;
  }
  int fd = 0;
  for (const char digit : path.substr(prefix.size())) {
    if (digit < '0' || digit > '9') return -1;
    fd = fd * 10 + (digit - '0');
  }
  return fd;
}

}  // namespace veldrim::os
