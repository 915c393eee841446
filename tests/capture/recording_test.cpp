// Recordings of whole headless runs: the picture as a GIF, the speaker as a WAV.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/support/gif_decode.h"
#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/synth_click_meter.h"
#include "tests/support/wav_test_file.h"

namespace veldrim::capture {
namespace {

using testing::ReadFile;
using testing::TempPath;

// A run with both standard streams on the null device, which counts as the console.
int Veldrim(const std::string& arguments) {
  return testing::Veldrim(arguments, "< /dev/null", true).exitCode;
}

long StateValue(const std::string& state, const std::string& name) {
  const std::size_t at = state.find(name + " ");
  return at == std::string::npos ? -1 : std::stol(state.substr(at + name.size() + 1));
}

TEST(Recording, TheGifEndsOnTheScreenshotAndLastsTheEmulatedTime) {
  const std::string gif = TempPath("run") + ".gif", shot = TempPath("run.png");
  // 4000 turns at the nominal 2000 a second: 2 s, 100 frames, and the final picture.
  ASSERT_EQ(Veldrim("--headless --clock 00:00:00.00 --keys 4000:space,4001:? --record-hold 0 "
                    "--record " +
                    gif + " --screenshot " + shot),
            0);
  const testing::DecodedGif decoded = testing::DecodeGif(gif);
  ASSERT_EQ(decoded.frames.size(), 101u);
  for (int delay : decoded.delays) ASSERT_EQ(delay, 2);

  const testing::Png png = testing::ReadPng(shot);
  ASSERT_EQ(png.pixels.size(), machine::kScreenPixels);
  EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), decoded.frames.back().begin()));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(decoded.palette.at(i).Red, png.palette.at(i).red) << i;
    EXPECT_EQ(decoded.palette.at(i).Blue, png.palette.at(i).blue) << i;
  }
  std::remove(gif.c_str());
  std::remove(shot.c_str());
}

TEST(Recording, TheWavHoldsEveryClickAtItsPitchAndLength) {
  const std::string wav = TempPath("run.wav"), state = TempPath("run.state");
  const std::string gif = TempPath("run-with-sound") + ".gif";
  ASSERT_EQ(Veldrim("--headless --clock 00:00:00.00 --turns 40000 --audio " + wav + " --state " +
                    state + " --record-hold 0 --record " + gif),
            0);
  const long clicks = StateValue(ReadFile(state), "clicks");
  ASSERT_GT(clicks, 10);
  const testing::WavContents contents = testing::ReadWav(wav);
  ASSERT_TRUE(contents.valid);
  // The run's 20 s of emulated time and a short tail; the recording of the same run lasts as long.
  EXPECT_NEAR(contents.samples.size() / 48000.0, 20.0, 0.1);
  const testing::DecodedGif decoded = testing::DecodeGif(gif);
  EXPECT_EQ(decoded.frames.size(), 40000u / 40 + 1);
  std::remove(gif.c_str());
  const auto tones = testing::MeasureTones(testing::ToFloat(contents.samples), 0.205, 48000);
  // Clicks that follow each other at once play back to back, as one longer tone of whole units.
  const double unitMs = 2048 * 1000.0 / 1193180;
  long counted = 0;
  for (const auto& tone : tones) {
    const double units = tone.DurationMs(48000) / unitMs;
    const long whole = std::lround(units);
    EXPECT_NEAR(tone.DurationMs(48000), whole * unitMs, 0.1);
    EXPECT_NEAR(tone.frequencyHz, 1193180.0 / 298, 40);
    counted += whole;
  }
  EXPECT_EQ(counted, clicks);
  std::remove(wav.c_str());
  std::remove(state.c_str());
}

}  // namespace
}  // namespace veldrim::capture
