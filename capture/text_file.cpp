/*
 * Writes a text through a stream, then commits the file, or abandons it on failure.
 */
#include "capture/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/shown_text.h"

namespace veldrim::capture {

bool WriteTextFile(OutputFile& file, const std::string& text, std::string& error) {
  std::FILE* stream = file.OpenStream(error);
  if (stream == nullptr) {
    file.Abandon();
    return false;
  }
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
  const int code = errno;
  // Closing comes first, so the stream is closed even after a failed write; errno was saved
  // because closing may change it.
  if (std::fclose(stream) != 0 || !written) {
    error = runtime::ShownText(file.path()) + ": " + std::strerror(code != 0 ? code : errno);
    file.Abandon();
    return false;
  }
  return file.Commit(error);
}

}  // namespace veldrim::capture
