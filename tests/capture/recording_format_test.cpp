/*
 * Checks that a path's extension picks the recording format, with Gif as the fallback, and that
 * the default scale depends on the format.
 */
#include "capture/recording_format.h"

#include <gtest/gtest.h>

namespace veldrim::capture {
namespace {

TEST(RecordingFormat, TheExtensionInAnyCaseChoosesAndAnythingElseIsAGif) {
  // In videos.mp4/clip the dot belongs to the folder, and in the last case the extension is "mp4"
  // plus a space, so both fall back to Gif.
  const struct {
    const char* path;
    RecordingFormat format;
  } cases[] = {
      {"clip.mp4", RecordingFormat::Mp4},
      {"out/CLIP.WebM", RecordingFormat::WebM},
      {"a.b.MKV", RecordingFormat::Mkv},
      {"clip.gif", RecordingFormat::Gif},
      {"clip", RecordingFormat::Gif},
      {"clip.mp4.gif", RecordingFormat::Gif},
      {"videos.mp4/clip", RecordingFormat::Gif},
      {"clip.mp4 ", RecordingFormat::Gif},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordingFormatOf(c.path), c.format) << c.path;
  EXPECT_EQ(DefaultRecordingScale(RecordingFormat::Mp4), 2);
  EXPECT_EQ(DefaultRecordingScale(RecordingFormat::Mkv), 1);
}

}  // namespace
}  // namespace veldrim::capture
