/*
 * Replays a GIF through giflib onto one canvas that carries over from frame to frame, copying it
 * after each. Frames, delays and areas therefore share one index. A file that cannot be opened or
 * read gives an empty result.
 */
#pragma once
// Decodes a recording into the pictures a viewer shows, frame by frame.

#include <gif_lib.h>

#include <string>
#include <vector>

#include "machine/screen.h"

namespace veldrim::testing {

struct DecodedGif {
  std::vector<machine::Picture> frames;  // the whole screen after each frame
  std::vector<int> delays;               // in hundredths of a second
  std::vector<int> areas;                // pixels stored by each frame
  std::vector<GifColorType> palette;
};

inline DecodedGif DecodeGif(const std::string& path) {
  DecodedGif decoded;
  int status = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &status);
  if (!gif) return decoded;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &status);
    return decoded;
  }
  for (int i = 0; gif->SColorMap && i < gif->SColorMap->ColorCount; ++i) {
    decoded.palette.push_back(gif->SColorMap->Colors[i]);
  }
  machine::Picture canvas{};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    // No byte index equals this value, so a frame without a control extension draws every pixel.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const GifByteType index = image.RasterBits[y * d.Width + x];
        // A transparent pixel keeps what earlier frames left there.
        if (index == control.TransparentColor) continue;
        canvas[static_cast<std::size_t>(d.Top + y) * machine::kScreenWidth + (d.Left + x)] = index;
      }
    }
    decoded.frames.push_back(canvas);
    decoded.delays.push_back(control.DelayTime);
    // The stored rectangle counts in full, transparent pixels included: 10 by 4 gives 40.
    decoded.areas.push_back(d.Width * d.Height);
  }
  DGifCloseFile(gif, &status);
  return decoded;
}

}  // namespace veldrim::testing
