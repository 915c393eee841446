#include "capture/gif_recorder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

#include "machine/palette.h"
#include "runtime/shown_text.h"

namespace veldrim::capture {

namespace {

// Index 16 marks a pixel that a frame leaves as it was. Long runs of it cost next to nothing.
constexpr GifPixelType kUnchanged = 16;
constexpr int kDelayCentiseconds = 100 / kRecordingFramesPerSecond;

// Says why a call of the library failed. A write or a close that failed did so for the system's
// reason (a full disk, a file too large), which says more than the library's "Failed to write to
// given file"; `code` is the errno right after the call.
std::string Failure(const std::string& path, int status, int code) {
  const bool systems = status == E_GIF_ERR_WRITE_FAILED || status == E_GIF_ERR_CLOSE_FAILED ||
                       status == E_GIF_ERR_OPEN_FAILED;
  return runtime::ShownText(path) + ": " +
         (systems && code != 0 ? std::strerror(code) : GifErrorString(status));
}

}  // namespace

// Codes the image data of a frame with LZW. This is written here rather than left to the library,
// because the library clears its code table each time the table fills. A frame of a few moving
// faces is mostly long runs of the unchanged index, and a table that keeps its longest strings
// codes such runs in very few codes. When the table is full, it simply stops growing, which
// decoders allow.
class LzwCoder {
 public:
  static constexpr int kMinCodeSize = 5;  // for the 32-entry colour table
  static constexpr int kMaxCodes = 4096;

  LzwCoder() : next_(static_cast<std::size_t>(kMaxCodes) * kAlphabet) {}

  // Codes `pixels` (each below 32) as one image's data, in sub-blocks of up to 255 bytes. Where
  // `alternatives` holds a value other than kNone, the pixel did not change, and that value may
  // stand for it as well: its colour or the unchanged index, whichever `pixels` does not hold. The
  // coder takes whichever of the two continues the string it is matching.
  static constexpr GifPixelType kNone = 0xFF;
  bool Code(GifFileType* file, const std::vector<GifPixelType>& pixels,
            const std::vector<GifPixelType>& alternatives) {
    file_ = file;
    ok_ = true;
    bits_ = 0;
    bitCount_ = 0;
    block_[0] = 0;
    std::fill(next_.begin(), next_.end(), 0);
    width_ = kMinCodeSize + 1;
    free_ = kEnd + 1;
    Put(kClear);
    int prefix = -1;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const GifPixelType pixel = pixels[i];
      const GifPixelType other = alternatives[i];
      if (prefix < 0) {
        prefix = pixel;
        continue;
      }
      std::uint16_t* const children = &next_[static_cast<std::size_t>(prefix) * kAlphabet];
      if (children[pixel] != 0) {
        prefix = children[pixel];
        continue;
      }
      if (other != kNone && children[other] != 0) {
        prefix = children[other];
        continue;
      }
      Put(prefix);
      if (free_ < kMaxCodes) {
        children[pixel] = static_cast<std::uint16_t>(free_++);
        // The decoder widens its codes one code later than the coder adds them.
        if (free_ > (1 << width_) && width_ < 12) ++width_;
      }
      prefix = pixel;
    }
    if (prefix >= 0) Put(prefix);
    Put(kEnd);
    if (bitCount_ > 0) PutByte(static_cast<GifByteType>(bits_));
    Flush();
    return ok_ && EGifPutCodeNext(file_, nullptr) == GIF_OK;
  }

 private:
  static constexpr int kAlphabet = 1 << kMinCodeSize;
  static constexpr int kClear = kAlphabet;
  static constexpr int kEnd = kAlphabet + 1;

  void Put(int code) {
    bits_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
      PutByte(static_cast<GifByteType>(bits_ & 0xFF));
      bits_ >>= 8;
      bitCount_ -= 8;
    }
  }
  void PutByte(GifByteType byte) {
    block_[++block_[0]] = byte;
    if (block_[0] == 255) Flush();
  }
  void Flush() {
    if (block_[0] == 0) return;
    if (EGifPutCodeNext(file_, block_) != GIF_OK) ok_ = false;
    block_[0] = 0;
  }

  GifFileType* file_ = nullptr;
  bool ok_ = true;
  std::vector<std::uint16_t> next_;  // the code for a string followed by a pixel, 0 for none
  int width_ = kMinCodeSize + 1;
  int free_ = kEnd + 1;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  GifByteType block_[256] = {};
};

struct GifRecorder::Encoder {
  GifFileType* file = nullptr;
  std::vector<GifPixelType> pixels;
  std::vector<GifPixelType> alternatives;
  LzwCoder coder;
};

std::unique_ptr<GifRecorder> GifRecorder::Create(const std::string& path,
                                                 std::int64_t turnsPerFrame, std::string& error) {
  OutputFile file(path);
  if (!file.Prepare(error)) return nullptr;
  return Create(std::move(file), turnsPerFrame, error);
}

std::unique_ptr<GifRecorder> GifRecorder::Create(OutputFile output, std::int64_t turnsPerFrame,
                                                 std::string& error) {
  const std::string path = output.path();
  // The library closes the descriptor it is given, so it gets a copy; the output keeps its own.
  const int fd = output.OpenDescriptor(error);
  if (fd < 0) return nullptr;
  int status = 0;
  errno = 0;
  GifFileType* file = EGifOpenFileHandle(fd, &status);
  if (!file) {
    error = Failure(path, status, errno);
    close(fd);
    return nullptr;
  }
  GifColorType colours[32] = {};
  for (std::size_t i = 0; i < machine::kEightBitPalette.size(); ++i) {
    const machine::PaletteEntry& entry = machine::kEightBitPalette[i];
    colours[i] = GifColorType{entry.red, entry.green, entry.blue};
  }
  ColorMapObject* map = GifMakeMapObject(32, colours);
  EGifSetGifVersion(file, true);
  const bool started =
      EGifPutScreenDesc(file, machine::kScreenWidth, machine::kScreenHeight, 5, 0, map) == GIF_OK &&
      // Loop forever, as viewers expect of an animation.
      EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
      EGifPutExtensionBlock(file, 11, "NETSCAPE2.0") == GIF_OK &&
      EGifPutExtensionBlock(file, 3, "\x01\x00\x00") == GIF_OK &&
      EGifPutExtensionTrailer(file) == GIF_OK;
  GifFreeMapObject(map);
  if (!started) {
    error = Failure(path, file->Error, errno);
    EGifCloseFile(file, &status);
    return nullptr;
  }
  auto encoder = std::make_unique<Encoder>();
  encoder->file = file;
  encoder->pixels.reserve(machine::kScreenPixels);
  encoder->alternatives.reserve(machine::kScreenPixels);
  return std::unique_ptr<GifRecorder>(
      new GifRecorder(std::move(encoder), std::move(output), turnsPerFrame));
}

GifRecorder::GifRecorder(std::unique_ptr<Encoder> encoder, OutputFile file,
                         std::int64_t turnsPerFrame)
    : encoder_(std::move(encoder)),
      file_(std::move(file)),
      path_(file_.path()),
      turnsPerFrame_(std::max<std::int64_t>(1, turnsPerFrame)),
      shown_(std::make_unique<machine::Picture>()),
      current_(std::make_unique<machine::Picture>()) {
  // Before the first frame the screen is blank (colour 0), as the mode switch leaves it. A viewer
  // starts from colour 0 too.
  shown_->fill(0);
}

GifRecorder::~GifRecorder() {
  // A run unwound by a failure (no memory, no thread) is not whole, and neither is its recording:
  // the target keeps what it held.
  if (std::uncaught_exceptions() > 0 && error_.empty()) error_ = "the run failed";
  Close();
}

void GifRecorder::OnTurn(std::int64_t turn, const machine::Screen& screen) {
  if (turn % turnsPerFrame_ != 0) return;
  screen.CopyTo(*current_);
  AddFrame(*current_);
}

void GifRecorder::OnEnd(const machine::Picture& finalPicture) {
  AddFrame(finalPicture);
  Close();
}

void GifRecorder::AddFrame(const machine::Picture& picture) {
  if (!encoder_ || !error_.empty()) return;
  GifFileType* file = encoder_->file;
  errno = 0;
  // Finds the rectangle that changed. A frame with no change stores one unchanged pixel.
  int left = machine::kScreenWidth, right = -1, top = machine::kScreenHeight, bottom = -1;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * machine::kScreenWidth;
    for (int x = 0; x < machine::kScreenWidth; ++x) {
      if (picture[row + x] != (*shown_)[row + x]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  const bool changed = right >= 0;
  if (!changed) left = right = top = bottom = 0;

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = kDelayCentiseconds;
  control.TransparentColor = kUnchanged;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  bool ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
                GIF_OK &&
            EGifPutImageDesc(file, left, top, right - left + 1, bottom - top + 1, false, nullptr) ==
                GIF_OK;
  // A pixel that did not change may be stored as its colour or as the unchanged index. A black one
  // is stored as black, so that erased outlines merge into the black around them. Any other is
  // stored as whatever carries on the run before it. The coder may still take the other choice
  // where that continues a longer string.
  std::vector<GifPixelType>& pixels = encoder_->pixels;
  std::vector<GifPixelType>& alternatives = encoder_->alternatives;
  pixels.clear();
  alternatives.clear();
  GifPixelType last = kUnchanged;
  for (int y = top; y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * machine::kScreenWidth;
    for (int x = left; x <= right; ++x) {
      const std::uint8_t now = picture[row + x];
      if (changed && now != (*shown_)[row + x]) {
        last = now;
        alternatives.push_back(LzwCoder::kNone);
      } else {
        if (now == 0) {
          last = 0;
        } else if (last != now) {
          last = kUnchanged;
        }
        alternatives.push_back(last == now ? kUnchanged : now);
      }
      pixels.push_back(last);
    }
  }
  ok = ok && encoder_->coder.Code(file, pixels, alternatives);
  if (!ok) {
    error_ = Failure(path_, file->Error, errno);
    return;
  }
  *shown_ = picture;
  ++frames_;
}

void GifRecorder::Close() {
  if (!encoder_) return;
  int status = 0;
  errno = 0;
  if (EGifCloseFile(encoder_->file, &status) != GIF_OK && error_.empty()) {
    error_ = Failure(path_, status, errno);
  }
  encoder_.reset();
  // Only a whole recording replaces what the target held.
  if (error_.empty()) {
    file_.Commit(error_);
  } else {
    file_.Abandon();
  }
}

}  // namespace veldrim::capture
