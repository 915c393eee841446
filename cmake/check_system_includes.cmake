# Stops the build at the first include of a system header outside the system's room
# (system_includes.cmake). Run as a script: ROOT, the folder the files' places are read from; FILES,
# the files; STAMP, the file made when every one passes; SYSTEM_ROOMS, the rooms that may include
# them, split by '|'.
cmake_minimum_required(VERSION 3.22)

set(system_headers
  "unistd\\.h" "fcntl\\.h" "sys/[^>]*" "dlfcn\\.h" "poll\\.h" "termios\\.h" "pwd\\.h" "grp\\.h"
  "pthread\\.h" "dirent\\.h" "spawn\\.h" "signal\\.h" "time\\.h" "errno\\.h" "sched\\.h"
  "semaphore\\.h" "pty\\.h" "libgen\\.h" "limits\\.h" "netdb\\.h" "arpa/[^>]*" "netinet/[^>]*"
  "syslog\\.h" "utime\\.h" "glob\\.h" "wordexp\\.h" "fnmatch\\.h" "ftw\\.h" "link\\.h"
  "execinfo\\.h" "malloc\\.h" "alloca\\.h" "linux/[^>]*"
  "windows\\.h" "winternl\\.h" "io\\.h" "direct\\.h" "shlobj\\.h" "shellapi\\.h"
  "knownfolders\\.h" "mmsystem\\.h" "conio\\.h" "process\\.h")
list(JOIN system_headers "|" alternatives)
set(pattern "^[ \t]*#[ \t]*include[ \t]*<(${alternatives})>")

string(REPLACE "|" " or " allowed "${SYSTEM_ROOMS}")
foreach(file IN LISTS FILES)
  file(RELATIVE_PATH place "${ROOT}" "${file}")
  if(place MATCHES "^(${SYSTEM_ROOMS})/")
    continue()
  endif()
  # One list item a line: the characters that a list of CMake's would read as its own are taken
  # out first, so that the count of lines stays true.
  file(READ "${file}" text)
  string(REGEX REPLACE "[][;\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${pattern}")
      message(FATAL_ERROR "${place}:${number}: includes <${CMAKE_MATCH_1}>, the system's own "
                          "header, which only ${allowed} may: use the system's services in host/os "
                          "(or the C++ standard's <csignal>, <ctime>, <cerrno>) instead")
    endif()
  endforeach()
endforeach()
file(TOUCH "${STAMP}")
