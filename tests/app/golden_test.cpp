// The golden runs: for a table of clocks and turn counts, the stored state and the screenshot of a
// whole headless run are the ones the x86-64 build with the hardware's extended type made. Every
// build (the software extended type on x86-64, 64-bit ARM under its emulator) must reproduce them
// bit for bit.
//
// The table keeps 64-bit FNV-1a hashes: of the state file's bytes, and of the screenshot's size,
// colour numbers and palette (the picture, not its compressed file). A row whose hashes are "-"
// fails and names the hashes this build makes, which is how the table was filled: once, from the
// hardware build.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_read.h"
#include "tests/support/run_fixture.h"

namespace veldrim::app {
namespace {

using testing::ReadFile;
using testing::ReadPng;
using testing::Result;
using testing::TempPath;
using testing::Veldrim;

struct GoldenRun {
  std::string clock;
  std::string turns;
  std::string stateHash, screenHash;
};

class Fnv1a {
 public:
  void Add(const void* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      hash_ = (hash_ ^ static_cast<const std::uint8_t*>(data)[i]) * 0x100000001B3;
    }
  }
  std::string Text() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash_);
    return text;
  }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325;
};

std::vector<GoldenRun> ReadTable() {
  std::vector<GoldenRun> rows;
  std::ifstream in(VELDRIM_TEST_DATA "/golden_runs.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    GoldenRun row;
    fields >> row.clock >> row.turns >> row.stateHash >> row.screenHash;
    rows.push_back(row);
  }
  return rows;
}

// For the test's description, which otherwise shows the row's bytes.
void PrintTo(const GoldenRun& row, std::ostream* out) {
  *out << row.clock << " " << row.turns;
}

class Golden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(Golden, StateAndScreenAreTheHardwareBuilds) {
  const GoldenRun& row = GetParam();
  const std::string state = TempPath("state"), shot = TempPath("shot.png");
  const Result run = Veldrim("--headless --clock " + row.clock + " --turns " + row.turns +
                                 " --state " + state + " --screenshot " + shot,
                             "< /dev/null", true);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  Fnv1a stateHash;
  const std::string text = ReadFile(state);
  stateHash.Add(text.data(), text.size());
  const testing::Png png = ReadPng(shot);
  ASSERT_FALSE(png.pixels.empty()) << "no readable screenshot";
  Fnv1a screenHash;
  screenHash.Add(&png.width, sizeof png.width);
  screenHash.Add(&png.height, sizeof png.height);
  screenHash.Add(png.pixels.data(), png.pixels.size());
  for (const png_color& colour : png.palette) screenHash.Add(&colour, sizeof colour);

  EXPECT_EQ(stateHash.Text(), row.stateHash)
      << "this build's row: " << row.clock << " " << row.turns << " " << stateHash.Text() << " "
      << screenHash.Text() << "\nstate:\n"
      << text;
  EXPECT_EQ(screenHash.Text(), row.screenHash);
  std::remove(state.c_str());
  std::remove(shot.c_str());
}

INSTANTIATE_TEST_SUITE_P(Table, Golden, ::testing::ValuesIn(ReadTable()),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) {
                           std::string name =
                               "Clock" + info.param.clock + "Turns" + info.param.turns;
                           for (char& c : name) {
                             if (c == ':' || c == '.') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace veldrim::app
