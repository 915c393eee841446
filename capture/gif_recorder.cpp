#include "capture/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

#include "host/os/descriptor.h"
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
// The reason of the GIF library's failure `status`: the system's, `code`, where the library's was a
// failure of the file.
std::string Reason(int status, int code) {
  const bool systems = status == E_GIF_ERR_WRITE_FAILED || status == E_GIF_ERR_CLOSE_FAILED ||
                       status == E_GIF_ERR_OPEN_FAILED;
  return systems && code != 0 ? std::strerror(code) : GifErrorString(status);
}

std::string Failure(const std::string& path, int status, int code) {
  return runtime::ShownText(path) + ": " + Reason(status, code);
}

}  // namespace

// A stretch of equal pixels of a frame's image data.
struct PixelRun {
  GifPixelType value;
  int length;
};

// Codes the image data of a frame with LZW. This is written here rather than left to the library,
// because the library clears its code table each time the table fills. A frame of a few moving
// faces is mostly long runs of black and of the unchanged index, and a table that keeps its longest
// strings codes such runs in very few codes. When the table is full, it simply stops growing, which
// decoders allow. The image comes as runs, and within a run the coder steps over as many pixels at
// once as the table's longest string of that pixel alone allows, so a run costs little more than
// the codes it gives.
class LzwCoder {
 public:
  static constexpr int kMinCodeSize = 5;  // for the 32-entry colour table
  static constexpr int kMaxCodes = 4096;

  LzwCoder()
      : next_(static_cast<std::size_t>(kMaxCodes) * kAlphabet),
        runCodes_(static_cast<std::size_t>(kAlphabet) * (kMaxCodes + 1)) {}

  // Codes the runs (each value below 32) as one image's data, in sub-blocks of up to 255 bytes.
  bool Code(GifFileType* file, const std::vector<PixelRun>& runs) {
    file_ = file;
    ok_ = true;
    bits_ = 0;
    bitCount_ = 0;
    block_[0] = 0;
    std::fill(next_.begin(), next_.end(), 0);
    std::fill(std::begin(longestRun_), std::end(longestRun_), 1);
    for (int value = 0; value < kAlphabet; ++value)
      RunCode(value, 1) = static_cast<std::uint16_t>(value);
    width_ = kMinCodeSize + 1;
    free_ = kEnd + 1;
    Put(kClear);
    prefix_ = -1;
    for (const PixelRun& run : runs) {
      int left = run.length;
      while (left > 0) {
        // The string so far is this pixel alone, repeated, and the table has it longer.
        if (prefix_ >= 0 && runValue_ == run.value && runLength_ < longestRun_[run.value]) {
          const int step = std::min(left, longestRun_[run.value] - runLength_);
          runLength_ += step;
          prefix_ = RunCode(run.value, runLength_);
          left -= step;
          continue;
        }
        Step(run.value);
        --left;
      }
    }
    if (prefix_ >= 0) Put(prefix_);
    Put(kEnd);
    if (bitCount_ > 0) PutByte(static_cast<GifByteType>(bits_));
    Flush();
    return ok_ && EGifPutCodeNext(file_, nullptr) == GIF_OK;
  }

 private:
  static constexpr int kAlphabet = 1 << kMinCodeSize;
  static constexpr int kClear = kAlphabet;
  static constexpr int kEnd = kAlphabet + 1;

  std::uint16_t& RunCode(int value, int length) {
    return runCodes_[static_cast<std::size_t>(value) * (kMaxCodes + 1) + length];
  }

  // Takes one pixel: continues the string when the table has it, else codes the string and adds
  // the string and the pixel to the table.
  void Step(GifPixelType pixel) {
    if (prefix_ < 0) {
      Restart(pixel);
      return;
    }
    std::uint16_t* const children = &next_[static_cast<std::size_t>(prefix_) * kAlphabet];
    if (children[pixel] != 0) {
      prefix_ = children[pixel];
      if (runValue_ == pixel) {
        ++runLength_;
      } else {
        runValue_ = -1;
      }
      return;
    }
    Put(prefix_);
    if (free_ < kMaxCodes) {
      children[pixel] = static_cast<std::uint16_t>(free_);
      if (runValue_ == pixel) {
        longestRun_[pixel] = runLength_ + 1;
        RunCode(pixel, runLength_ + 1) = static_cast<std::uint16_t>(free_);
      }
      ++free_;
      // The decoder widens its codes one code later than the coder adds them.
      if (free_ > (1 << width_) && width_ < 12) ++width_;
    }
    Restart(pixel);
  }
  void Restart(GifPixelType pixel) {
    prefix_ = pixel;
    runValue_ = pixel;
    runLength_ = 1;
  }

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
  // The code of each pixel repeated n times, for n up to longestRun_ of that pixel.
  std::vector<std::uint16_t> runCodes_;
  int longestRun_[kAlphabet] = {};
  int prefix_ = -1;    // the code of the string matched so far, -1 for none
  int runValue_ = -1;  // the pixel that string repeats, -1 when it is not one pixel repeated
  int runLength_ = 0;
  int width_ = kMinCodeSize + 1;
  int free_ = kEnd + 1;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  GifByteType block_[256] = {};
};

struct GifRecorder::Encoder {
  GifFileType* file = nullptr;
  std::vector<PixelRun> runs;
  LzwCoder coder;
};

std::unique_ptr<GifRecorder> GifRecorder::Create(const std::string& path,
                                                 std::int64_t turnsPerSecond, std::string& error) {
  OutputFile file(path);
  if (!file.Prepare(error)) return nullptr;
  return Create(std::move(file), turnsPerSecond, error);
}

std::unique_ptr<GifRecorder> GifRecorder::Create(OutputFile output, std::int64_t turnsPerSecond,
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
    os::Close(fd);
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
  encoder->runs.reserve(machine::kScreenPixels / 8);
  return std::unique_ptr<GifRecorder>(
      new GifRecorder(std::move(encoder), std::move(output), turnsPerSecond));
}

GifRecorder::GifRecorder(std::unique_ptr<Encoder> encoder, OutputFile file,
                         std::int64_t turnsPerSecond)
    : Recorder(std::move(file), turnsPerSecond),
      encoder_(std::move(encoder)),
      shown_(std::make_unique<machine::Picture>()) {
  // The first frame is stored whole, so what it is compared with matters only to the black fast
  // path.
  shown_->fill(0);
}

GifRecorder::~GifRecorder() {
  FailIfUnwinding();
  Close();
}

namespace {

// Eight pixels at once, for the stretches where nothing differs.
std::uint64_t Eight(const std::uint8_t* pixels) {
  std::uint64_t word;
  std::memcpy(&word, pixels, sizeof word);
  return word;
}

// Finds the rectangle of the pixels that differ between the two pictures; false when none does.
bool ChangedArea(const machine::Picture& now, const machine::Picture& was, int& left, int& right,
                 int& top, int& bottom) {
  left = machine::kScreenWidth;
  right = -1;
  top = -1;
  bottom = -1;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * machine::kScreenWidth;
    const std::uint8_t* a = now.data() + row;
    const std::uint8_t* b = was.data() + row;
    if (std::memcmp(a, b, machine::kScreenWidth) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int first = 0;
    while (first + 8 <= left && Eight(a + first) == Eight(b + first)) first += 8;
    while (first < left && a[first] == b[first]) ++first;
    left = std::min(left, first);
    int end = machine::kScreenWidth;
    while (end - 8 > right && Eight(a + end - 8) == Eight(b + end - 8)) end -= 8;
    while (end - 1 > right && a[end - 1] == b[end - 1]) --end;
    right = std::max(right, end - 1);
  }
  return top >= 0;
}

}  // namespace

void GifRecorder::AddFrame(const machine::Picture& picture) {
  if (!encoder_ || failed()) return;
  GifFileType* file = encoder_->file;
  errno = 0;
  // A frame with no change stores one unchanged pixel. The first frame covers the whole screen,
  // each of its pixels in its colour: a viewer shows what lies behind the picture (a page's white)
  // wherever no frame has painted yet, so nothing may be left for later frames to fill.
  int left = 0, right = 0, top = 0, bottom = 0;
  const bool first = frames() == 0;
  bool changed = true;
  if (first) {
    right = machine::kScreenWidth - 1;
    bottom = machine::kScreenHeight - 1;
  } else {
    changed = ChangedArea(picture, *shown_, left, right, top, bottom);
    if (!changed) left = right = top = bottom = 0;
  }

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
  // A pixel that changed is stored as its colour. One that did not may be stored as its colour or
  // as the unchanged index: a black one as black, so that erased outlines merge into the black
  // around them, and any other as the unchanged index.
  std::vector<PixelRun>& runs = encoder_->runs;
  runs.clear();
  PixelRun run{kUnchanged, changed ? 0 : 1};
  const auto take = [&runs, &run](GifPixelType value, int length) {
    if (value != run.value) {
      if (run.length > 0) runs.push_back(run);
      run = {value, 0};
    }
    run.length += length;
  };
  for (int y = top; changed && y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * machine::kScreenWidth;
    const std::uint8_t* now = picture.data() + row;
    const std::uint8_t* was = shown_->data() + row;
    int x = left;
    const int end = right + 1;
    while (x < end) {
      // Black that stayed black, most of the screen, eight pixels at a time.
      if (x + 8 <= end && (Eight(now + x) | Eight(was + x)) == 0) {
        take(0, 8);
        x += 8;
        continue;
      }
      const std::uint8_t pixel = now[x];
      take(first || pixel != was[x] || pixel == 0 ? pixel : kUnchanged, 1);
      ++x;
    }
  }
  runs.push_back(run);
  ok = ok && encoder_->coder.Code(file, runs);
  if (!ok) {
    Fail(Reason(file->Error, errno));
    return;
  }
  *shown_ = picture;
  CountFrame();
}

void GifRecorder::Close() {
  if (!encoder_) return;
  int status = 0;
  errno = 0;
  if (EGifCloseFile(encoder_->file, &status) != GIF_OK) Fail(Reason(status, errno));
  encoder_.reset();
  FinishFile();
}

bool GifRecorder::AddComment(const std::string& text, std::string& error) {
  errno = 0;
  // The library cuts the text into the format's blocks of at most 255 bytes.
  if (EGifPutComment(encoder_->file, text.c_str()) == GIF_OK) return true;
  Fail(Reason(encoder_->file->Error, errno));
  error = this->error();
  return false;
}

}  // namespace veldrim::capture
