/*
 * Writes WAV files through the writer and reads them back with the test reader, then drives the
 * writer into failures and checks which message it keeps.
 */
#include "capture/wav_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/wav_test_file.h"

namespace veldrim::capture {
namespace {

using testing::TempPath;

TEST(WavWriter, WritesSamplesInPiecesAndFixesTheHeaderOnClose) {
  const std::string path = TempPath("veldrim_wav_writer_test.wav");
  std::vector<std::int16_t> samples;
  // The values climb from -32768 to 4999 * 13 - 32768 = 32219, so the cast to 16 bits loses
  // nothing.
  for (int i = 0; i < 5000; ++i) samples.push_back(static_cast<std::int16_t>(i * 13 - 32768));
  WavWriter wav;
  ASSERT_TRUE(wav.Open(path, 48000));
  // The pieces are 1, 3000, 0 and 1999 samples, 5000 in all; the empty one must leave neither a
  // gap nor an error.
  wav.Write(std::span(samples).first(1));
  wav.Write(std::span(samples).subspan(1, 3000));
  wav.Write({});
  wav.Write(std::span(samples).subspan(3001));
  EXPECT_EQ(wav.framesWritten(), samples.size());
  ASSERT_TRUE(wav.Close());
  const testing::WavContents read = testing::ReadWav(path);
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.rateHz, 48000u);
  EXPECT_EQ(read.samples, samples);

  // Even an empty file is a valid WAV.
  ASSERT_TRUE(wav.Open(path, 48000));
  ASSERT_TRUE(wav.Close());
  EXPECT_TRUE(testing::ReadWav(path).valid);
  std::filesystem::remove(path);
}

TEST(WavWriter, KeepsTheFirstFailureOnly) {
  WavWriter missing;
  EXPECT_FALSE(missing.Open("/nonexistent-dir/out.wav", 48000));
  EXPECT_EQ(missing.error(),
            "/nonexistent-dir/out.wav: cannot create it: No such file or directory");
  // Writing after a failed Open must be harmless, and Close still returns false for it.
  missing.Write(std::vector<std::int16_t>(10));
  EXPECT_FALSE(missing.Close());

  // A full disk: the first write that reaches it fails, and nothing is said again.
  WavWriter full;
  // On Linux /dev/full opens normally and refuses the data with ENOSPC, so the failure belongs to
  // writing, not to Open.
  ASSERT_TRUE(full.Open("/dev/full", 48000));
  const std::vector<std::int16_t> second(48000);
  for (int i = 0; i < 20; ++i) full.Write(second);
  full.Close();
  EXPECT_EQ(full.error(), "/dev/full: cannot write: No space left on device");
}

}  // namespace
}  // namespace veldrim::capture
