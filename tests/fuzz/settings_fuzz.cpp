// Random text as the settings file of a window run.
//
// What must hold: no settings file stops the program from starting, whatever it holds (a broken
// one is said in one line and left out), and whatever it sets lies within each option's range.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "tests/fuzz/require.h"

namespace {

using veldrim::fuzz::Require;

const std::string& SettingsPath() {
  static const std::string path = [] {
    char folder[] = "/tmp/veldrim-settings-fuzz-XXXXXX";
    Require(mkdtemp(folder) != nullptr);
    return std::string(folder) + "/veldrim.conf";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A broken file is said on standard error, once a run: here, a run is every input.
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  close(null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = SettingsPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr);
  Require(std::fwrite(data, 1, size, file) == size);
  Require(std::fclose(file) == 0);

  const char* argv[] = {"veldrim", "--config", path.c_str()};
  const veldrim::app::ParsedOptions parsed = veldrim::app::ParseOptions(3, argv);
  Require(!parsed.exitCode);
  const veldrim::app::Options& options = parsed.options;
  Require(!options.headless);
  if (options.scale) Require(*options.scale >= 1 && *options.scale <= 16);
  Require(options.scaling.empty() || options.scaling == "integer" || options.scaling == "sharp");
  Require(options.audioBufferMs >= 1 && options.audioBufferMs <= 100);
  Require(options.display >= 0);
  return 0;
}
