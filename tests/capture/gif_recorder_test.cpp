#include "capture/gif_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/gif_decode.h"

namespace veldrim::capture {
namespace {

TEST(GifRecorder, TheFirstFrameIsWholeAndTheLaterOnesStoreOnlyWhatChanged) {
  const std::string path =
      ::testing::TempDir() + "veldrim-rec-" + std::to_string(getpid()) + ".gif";
  auto screen = std::make_unique<machine::Screen>();
  std::string error;
  // 500 turns a second: a frame every 10 turns.
  auto recorder = GifRecorder::Create(path, 500, error);
  ASSERT_TRUE(recorder) << error;
  std::vector<machine::Picture> expected;
  for (int turn = 1; turn <= 35; ++turn) {
    screen->Set(100 + turn, 200, static_cast<std::uint8_t>(1 + turn % 14));
    if (turn == 20) screen->Set(5, 5, 9);
    recorder->OnTurn(turn, *screen);
    if (turn % 10 == 0) {
      expected.emplace_back();
      screen->CopyTo(expected.back());
    }
  }
  // The final picture ends the recording, here with no change since the last frame.
  machine::Picture final;
  screen->CopyTo(final);
  recorder->OnEnd(final);
  expected.push_back(final);
  EXPECT_EQ(recorder->error(), "");
  recorder.reset();

  const testing::DecodedGif gif = testing::DecodeGif(path);
  ASSERT_EQ(gif.frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(gif.frames[i] == expected[i]) << "frame " << i;
    EXPECT_EQ(gif.delays[i], 2) << "frame " << i;  // 50 frames a second
  }
  // The first frame covers the screen, so that a viewer shows nothing of what lies behind it.
  EXPECT_EQ(gif.areas[0], static_cast<int>(machine::kScreenPixels));
  EXPECT_EQ(gif.areas[1], (120 - 5 + 1) * (200 - 5 + 1));  // turns 11 to 20 and the pixel at (5, 5)
  ASSERT_GE(gif.palette.size(), 16u);
  EXPECT_EQ(gif.palette[4].Red, 170);
  EXPECT_EQ(gif.palette[9].Blue, 255);
  std::remove(path.c_str());
}

TEST(GifRecorder, AFileThatCannotBeCreatedIsAnError) {
  std::string error;
  EXPECT_FALSE(GifRecorder::Create("/nonexistent-dir/x.gif", 2000, error));
  EXPECT_NE(error.find("/nonexistent-dir/x.gif"), std::string::npos);
}

}  // namespace
}  // namespace veldrim::capture
