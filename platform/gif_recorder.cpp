/*
 * Records a run as an animated GIF whose frames store only the rectangle that differs from the
 * frame before. Create writes the screen size, palette and loop block; OnTurn then samples the
 * screen at a fixed interval of turns, and OnEnd adds the last picture and closes the file.
 * AddFrame compares each picture with shown_, which holds what a viewer has built up so far and so
 * moves on only after a frame is fully written. The first error is kept in error_ and stops
 * further frames.
 */
#include "platform/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <vector>

namespace veldrim::platform {

namespace {

// Index 16 marks the pixels a frame leaves as they were: long runs of it cost next to nothing.
constexpr GifPixelType kUnchanged = 16;
// GIF delays are whole hundredths of a second, so the division drops any remainder.
constexpr int kDelayCentiseconds = 100 / kRecordingFramesPerSecond;

}  // namespace

// The row buffer spans the full screen width, so a row of any changed rectangle fits.
struct GifRecorder::Encoder {
  GifFileType* file = nullptr;
  std::vector<GifPixelType> row;
};

std::unique_ptr<GifRecorder> GifRecorder::Create(const std::string& path,
                                                 std::int64_t turnsPerFrame, std::string& error) {
  int status = 0;
  GifFileType* file = EGifOpenFileName(path.c_str(), false, &status);
  if (!file) {
    error = path + ": " + GifErrorString(status);
    return nullptr;
  }
  // GIF palettes have a power of two entries, and 16 would leave no room for index 16, hence 32
  // entries and 5 bits.
  GifColorType colours[32] = {};
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    colours[i] = GifColorType{EightBitLevel(kPalette[i].red), EightBitLevel(kPalette[i].green),
                              EightBitLevel(kPalette[i].blue)};
  }
  ColorMapObject* map = GifMakeMapObject(32, colours);
  EGifSetGifVersion(file, true);
  const bool started = EGifPutScreenDesc(file, kScreenWidth, kScreenHeight, 5, 0, map) == GIF_OK &&
                       // Loop forever, as viewers expect of an animation.
                       EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                       EGifPutExtensionBlock(file, 11, "NETSCAPE2.0") == GIF_OK &&
                       EGifPutExtensionBlock(file, 3, "\x01\x00\x00") == GIF_OK &&
                       EGifPutExtensionTrailer(file) == GIF_OK;
  // The library took its own copy of the map with the screen descriptor.
  GifFreeMapObject(map);
  if (!started) {
    // The error must be read before closing, which frees the file object.
    error = path + ": " + GifErrorString(file->Error);
    EGifCloseFile(file, &status);
    return nullptr;
  }
  auto encoder = std::make_unique<Encoder>();
  encoder->file = file;
  encoder->row.resize(kScreenWidth);
  return std::unique_ptr<GifRecorder>(new GifRecorder(std::move(encoder), turnsPerFrame));
}

GifRecorder::GifRecorder(std::unique_ptr<Encoder> encoder, std::int64_t turnsPerFrame)
    : encoder_(std::move(encoder)),
      turnsPerFrame_(std::max<std::int64_t>(1, turnsPerFrame)),
      shown_(std::make_unique<Picture>()),
      current_(std::make_unique<Picture>()) {
  // The screen before the first frame is blank, as the mode switch leaves it; a viewer starts
  // from colour 0 too.
  shown_->fill(0);
}

GifRecorder::~GifRecorder() {
  Close();
}

void GifRecorder::OnTurn(std::int64_t turn, const Screen& screen) {
  // The interval is at least 1, so this never divides by zero; with 3, turns 3, 6 and 9 are
  // recorded.
  if (turn % turnsPerFrame_ != 0) return;
  screen.CopyTo(*current_);
  AddFrame(*current_);
}

void GifRecorder::OnEnd(const Picture& finalPicture) {
  AddFrame(finalPicture);
  Close();
}

void GifRecorder::AddFrame(const Picture& picture) {
  if (!encoder_ || !error_.empty()) return;
  GifFileType* file = encoder_->file;
  // The rectangle that changed; a frame with no change stores one unchanged pixel.
  int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) {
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
  // Each frame stays in place under the next one, which the unchanged pixels rely on.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = kDelayCentiseconds;
  control.TransparentColor = kUnchanged;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  bool ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
                GIF_OK &&
            EGifPutImageDesc(file, left, top, right - left + 1, bottom - top + 1, false, nullptr) ==
                GIF_OK;
  for (int y = top; ok && y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = left; x <= right; ++x) {
      const std::uint8_t now = picture[row + x];
      encoder_->row[static_cast<std::size_t>(x - left)] =
          changed && now != (*shown_)[row + x] ? now : kUnchanged;
    }
    ok = EGifPutLine(file, encoder_->row.data(), right - left + 1) == GIF_OK;
  }
  if (!ok) {
    error_ = GifErrorString(file->Error);
    return;
  }
  *shown_ = picture;
  ++frames_;
}

void GifRecorder::Close() {
  if (!encoder_) return;
  int status = 0;
  if (EGifCloseFile(encoder_->file, &status) != GIF_OK && error_.empty()) {
    error_ = GifErrorString(status);
  }
  // Without an encoder, the destructor's Close after OnEnd returns at once.
  encoder_.reset();
}

}  // namespace veldrim::platform
