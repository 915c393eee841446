/*
 * Maps names and file extensions to recording formats, and derives sound, losslessness and default
 * scale from the format.
 */
#include "capture/recording_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace veldrim::capture {

std::optional<RecordingFormat> RecordingFormatNamed(std::string_view name) {
  if (name == "gif") return RecordingFormat::Gif;
  if (name == "mp4") return RecordingFormat::Mp4;
  if (name == "webm") return RecordingFormat::WebM;
  if (name == "mkv") return RecordingFormat::Mkv;
  return std::nullopt;
}

std::optional<RecordingFormat> RecordingFormatOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder, so "runs.mp4/clip" has no extension. "clip."
  // passes with an empty one, which matches no name below.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  std::string extension(path.substr(dot + 1));
  // The character is taken as unsigned because tolower is undefined for negative values other than
  // EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return RecordingFormatNamed(extension);
}

bool VideoRecordingsBuilt() {
  return VELDRIM_VIDEO_BUILT != 0;
}

bool HasSound(RecordingFormat format) {
  return format != RecordingFormat::Gif;
}

bool IsLossless(RecordingFormat format) {
  return format == RecordingFormat::Gif || format == RecordingFormat::Mkv;
}

int DefaultRecordingScale(RecordingFormat format) {
  return IsLossless(format) ? 1 : 2;
}

}  // namespace veldrim::capture
