/*
 * Checks how a recording's format is chosen, from a path's extension in any case or from a
 * format's exact name, and the default scale of two formats.
 */
#include "capture/recording_format.h"

#include <gtest/gtest.h>

namespace veldrim::capture {
namespace {

TEST(RecordingFormat, TheExtensionInAnyCaseChoosesAndNoOtherDoes) {
  // Only what follows the last dot of the last path component counts: clip.mp4.gif is a GIF,
  // videos.mp4/clip has no extension, and a trailing space is not trimmed away.
  const struct {
    const char* path;
    std::optional<RecordingFormat> format;
  } cases[] = {
      {"clip.mp4", RecordingFormat::Mp4},
      {"out/CLIP.WebM", RecordingFormat::WebM},
      {"a.b.MKV", RecordingFormat::Mkv},
      {"clip.gif", RecordingFormat::Gif},
      {"clip.mp4.gif", RecordingFormat::Gif},
      {"clip", std::nullopt},
      {"clip.mov", std::nullopt},
      {"clip.png", std::nullopt},
      {"clip.", std::nullopt},
      {"videos.mp4/clip", std::nullopt},
      {"/dev/stdout", std::nullopt},
      {"clip.mp4 ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordingFormatOf(c.path), c.format) << c.path;
}

TEST(RecordingFormat, OnlyTheFormatsOwnNamesInLowerCaseNameOne) {
  EXPECT_EQ(RecordingFormatNamed("webm"), RecordingFormat::WebM);
  EXPECT_EQ(RecordingFormatNamed("gif"), RecordingFormat::Gif);
  // Near misses give no format: MP4 fails on its case, .mkv on its dot.
  for (const char* name : {"MP4", ".mkv", "", "mov", "mp4 "}) {
    EXPECT_EQ(RecordingFormatNamed(name), std::nullopt) << name;
  }
  // At scale 2, colour planes of half the picture's size still hold one sample for each screen
  // pixel; the lossless MKV keeps the screen's own size.
  EXPECT_EQ(DefaultRecordingScale(RecordingFormat::Mp4), 2);
  EXPECT_EQ(DefaultRecordingScale(RecordingFormat::Mkv), 1);
}

}  // namespace
}  // namespace veldrim::capture
