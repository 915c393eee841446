#pragma once
// The kinds of recording, named by the user or by the file's extension, and what each is made of.

#include <optional>
#include <string_view>

namespace veldrim::capture {

// An animated GIF, an MP4 (H.264 and AAC), a WebM (VP9 and Opus), or a lossless Matroska file
// (FFV1 in RGB and FLAC).
enum class RecordingFormat { Gif, Mp4, WebM, Mkv };

// The formats as --record-format names them, for messages and help.
inline constexpr const char* kRecordingFormatNames = "gif, mp4, webm or mkv";

// The format of a name as --record-format takes it, in lower case; nothing for any other.
std::optional<RecordingFormat> RecordingFormatNamed(std::string_view name);

// The format that a file's name asks for, by its extension in any case; nothing when it has no
// extension or one of a format not written here, since data of another kind under a name that
// promises a .mov or a .png is a file no program opens.
std::optional<RecordingFormat> RecordingFormatOf(std::string_view path);

// Whether this build writes the video formats at all: one without FFmpeg (Windows') has no video
// module and records GIF, PNG and WAV only, which the options say when asked for video.
bool VideoRecordingsBuilt();

// Whether the recording holds the speaker's sound (every format but the GIF).
bool HasSound(RecordingFormat format);

// Whether every decoded frame is exactly the screen (the GIF and the Matroska file).
bool IsLossless(RecordingFormat format);

// The whole factor the screen is enlarged by before encoding when none is asked for: 2 for the
// lossy formats, so that their colour planes, at half the picture's size, still hold one sample
// for every pixel of the screen, and 1 for the lossless ones, which need no such help.
int DefaultRecordingScale(RecordingFormat format);

// The largest enlargement taken: 4 times the screen is 2560x1920.
inline constexpr int kMaxRecordingScale = 4;

}  // namespace veldrim::capture
