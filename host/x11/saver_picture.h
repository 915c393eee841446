#pragma once
// The screen drawn into an X window of any size and visual: the changed areas enlarged by the
// placement's whole factor, smoothed to the target where the placement asks for it, put in the
// visual's pixel values and sent with XPutImage, only the rectangles that they reach.

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host/picture/enlarged_picture.h"
#include "host/picture/layout.h"
#include "host/x11/pixel_format.h"
#include "machine/changed_areas.h"

namespace veldrim::host {

class SaverPicture {
 public:
  // For `window`, whose visual and depth are given. The visual must be true colour.
  SaverPicture(Display* display, Window window, Visual* visual, int depth);
  ~SaverPicture();
  SaverPicture(const SaverPicture&) = delete;
  SaverPicture& operator=(const SaverPicture&) = delete;

  // Sends `areas` of `shown` (the screen as last read) to the window, `placement` putting the
  // picture in a drawing area of `width` x `height`. With `whole`, it draws everything afresh, the
  // black bars included, as it does for a new placement. Gives false, having drawn nothing, when
  // there is no memory for the picture at this size.
  bool Show(const std::vector<machine::ScreenArea>& areas, const machine::Picture& shown,
            const Placement& placement, int width, int height, bool whole);

 private:
  // Makes the buffers for a new placement; false when there is no memory for them.
  bool Resize(const Placement& placement);
  // Draws one area into target_, and gives the rectangle of target pixels it reaches.
  Rect Draw(const machine::ScreenArea& area, const machine::Picture& shown);
  // Puts `region` of the target (in its own pixels) in the visual's values and sends it.
  void Send(const Rect& region);

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  PixelFormat format_;
  std::uint32_t black_;
  Placement placement_{0, {}};
  EnlargedPicture picture_;
  std::vector<std::uint32_t> target_;  // the target, as 0x00RRGGBB
  std::vector<char> imageData_;
  XImage* image_ = nullptr;  // the target in the visual's pixel values
};

}  // namespace veldrim::host
