#include "capture/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "machine/palette.h"
#include "runtime/shown_text.h"

namespace veldrim::capture {

namespace {

using Stream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Where the encoder's bytes go, and the system's reason when a write of them failed (a full disk, a
// file too large), which says more than the encoder's own.
struct Sink {
  std::FILE* file;
  volatile int writeError = 0;  // set before the encoder jumps back, read after
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fwrite(data, 1, length, sink->file) != length) {
    sink->writeError = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

// The stream is flushed once, at the end, where its failure is looked at.
void FlushNothing(png_structp) {}

// The encoder's own messages stay unsaid: the caller says a failure once, in one line.
[[noreturn]] void StopQuietly(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

bool WritePng(const machine::Picture& picture, Stream& file, const std::string& path,
              std::string& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &StopQuietly, &IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = runtime::ShownText(path) + ": cannot start the PNG encoder";
    return false;
  }
  Sink sink{file.get()};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    const int code = sink.writeError;
    error = runtime::ShownText(path) + ": " +
            (code != 0 ? std::strerror(code) : "cannot write the PNG");
    return false;
  }
  png_set_write_fn(png, &sink, &WriteBytes, &FlushNothing);
  png_set_IHDR(png, info, machine::kScreenWidth, machine::kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const machine::PaletteEntry& entry = machine::kEightBitPalette[static_cast<std::size_t>(i)];
    palette[i] = png_color{entry.red, entry.green, entry.blue};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    png_write_row(png, picture.data() + static_cast<std::size_t>(y) * machine::kScreenWidth);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  errno = 0;
  if (std::fflush(file.get()) != 0 || std::ferror(file.get()) || std::fclose(file.release()) != 0) {
    error = runtime::ShownText(path) + ": " + std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace

bool WriteScreenshot(const machine::Picture& picture, OutputFile& file, std::string& error) {
  Stream stream(file.OpenStream(error), &std::fclose);
  if (!stream || !WritePng(picture, stream, file.path(), error)) {
    file.Abandon();
    return false;
  }
  return file.Commit(error);
}

bool WriteScreenshot(const machine::Picture& picture, const std::string& path, std::string& error) {
  OutputFile file(path);
  return file.Prepare(error) && WriteScreenshot(picture, file, error);
}

}  // namespace veldrim::capture
