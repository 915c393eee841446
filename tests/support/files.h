#pragma once
// Files for a test: temporary paths of this process, and their contents.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace veldrim::testing {

inline std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "veldrim-" + name + "-" + std::to_string(getpid());
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace veldrim::testing
