#pragma once
// Runs the program as a user starts it, with its standard streams caught in files.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/files.h"

namespace veldrim::testing {

struct Result {
  int exitCode;
  std::string out, err;
};

// Runs the program; standard output goes to a file unless `console`, when it is the null device,
// which counts as the console.
inline Result Veldrim(const std::string& arguments, const std::string& input = "< /dev/null",
                      bool console = false) {
  const std::string out = TempPath("stdout"), err = TempPath("stderr");
  const std::string command = std::string(VELDRIM_BINARY) + " " + arguments + " " + input + " > " +
                              (console ? "/dev/null" : out) + " 2> " + err;
  const int status = std::system(command.c_str());
  Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  return result;
}

}  // namespace veldrim::testing
