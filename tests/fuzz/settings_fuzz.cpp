// Random text as the settings file of a window run.
//
// What must hold: no settings file stops the program from starting, whatever it holds (a broken
// one is said in one line and left out), that line holds no control character and no byte of the
// file that is not text, and whatever the file sets lies within each option's range.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "runtime/shown_text.h"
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

// The pipe that standard error goes to while an input is read, and the fuzzer's own standard error.
int errRead = -1, errWrite = -1, fuzzerErr = -1;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A broken file is said on standard error, once a run: here, a run is every input, and each
  // input's line is read back from the pipe.
  int ends[2];
  Require(pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0);
  errRead = ends[0];
  errWrite = ends[1];
  fuzzerErr = dup(2);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = SettingsPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr);
  Require(std::fwrite(data, 1, size, file) == size);
  Require(std::fclose(file) == 0);

  const char* argv[] = {"veldrim", "--config", path.c_str()};
  dup2(errWrite, 2);
  const veldrim::app::ParsedOptions parsed = veldrim::app::ParseOptions(3, argv);
  dup2(fuzzerErr, 2);
  Require(!parsed.exitCode);
  std::string err;
  char buffer[4096];
  for (ssize_t got; (got = read(errRead, buffer, sizeof buffer)) > 0;) {
    err.append(buffer, static_cast<std::size_t>(got));
  }
  Require(err.empty() || (err.back() == '\n' && err.find('\n') == err.size() - 1));
  // Nothing in the line is left to escape: the file's text came through ShownText.
  const std::string line = err.substr(0, err.empty() ? 0 : err.size() - 1);
  Require(veldrim::runtime::ShownText(line, line.size()) == line);
  const veldrim::app::Options& options = parsed.options;
  Require(!options.headless);
  if (options.scale) Require(*options.scale >= 1 && *options.scale <= 16);
  Require(options.scaling.empty() || options.scaling == "integer" || options.scaling == "sharp");
  Require(options.audioBufferMs >= veldrim::host::kMinSoundBufferMs &&
          options.audioBufferMs <= veldrim::host::kMaxSoundBufferMs);
  Require(options.display >= 0);
  return 0;
}
