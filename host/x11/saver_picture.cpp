/*
 * Keeps an enlarged copy of the machine's screen on the client side and sends parts of it to an X
 * window. Show is the way in: a new placement first goes through Resize, which rebuilds the
 * buffers, and then each area passes through Draw and Send. Draw paints the area into target_ as
 * 0x00RRGGBB and returns the rectangle it touched; Send converts that rectangle into image_ and
 * puts it in the window. Both work in the target's own coordinates, and the offset within the
 * window is added only when the image is sent.
 */
#include "host/x11/saver_picture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "host/picture/packed_colours.h"

namespace veldrim::host {

namespace {

using machine::kScreenHeight;
using machine::kScreenWidth;

}  // namespace

// format_ must be initialised before black_, because black is not simply 0: on a visual with spare
// alpha bits, Map(0) carries them set.
SaverPicture::SaverPicture(Display* display, Window window, Visual* visual, int depth)
    : display_(display),
      window_(window),
      visual_(visual),
      depth_(depth),
      gc_(XCreateGC(display, window, 0, nullptr)),
      format_(depth, static_cast<std::uint32_t>(visual->red_mask),
              static_cast<std::uint32_t>(visual->green_mask),
              static_cast<std::uint32_t>(visual->blue_mask)),
      black_(format_.Map(0)) {
  // The window is only ever drawn with whole images, so no copy needs to report a hidden source.
  XSetGraphicsExposures(display_, gc_, False);
}

// The connection must still be open here. XSaverDisplay declares x_ before picture_, so the
// picture is destroyed first.
SaverPicture::~SaverPicture() {
  if (image_ != nullptr) {
    image_->data = nullptr;  // the vector's, not the library's to free
    XDestroyImage(image_);
  }
  XFreeGC(display_, gc_);
}

bool SaverPicture::Resize(const Placement& placement) {
  if (image_ != nullptr) {
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }
  // Forgetting the old placement up front means that a failure below leaves no match, so the next
  // Show tries again instead of drawing into missing buffers.
  placement_ = Placement{0, {}};
  const Rect& target = placement.target;
  // The final 0 lets the library work out the bytes per line, with rows padded to 32 bits: 5
  // pixels of 16 bits take 12 bytes, not 10. The pixel buffer can therefore be sized only
  // afterwards.
  image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(target.width), static_cast<unsigned>(target.height),
                        32, 0);
  if (image_ == nullptr) return false;
  // Pixels are written in this machine's byte order; the library turns them round for a server of
  // the other order as it sends them.
  image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  try {
    target_.assign(static_cast<std::size_t>(target.width) * target.height, 0);
    imageData_.assign(static_cast<std::size_t>(image_->bytes_per_line) * target.height, 0);
  } catch (const std::bad_alloc&) {
    target_ = {};
    imageData_ = {};
    return false;
  }
  if (!picture_.Place(placement, 0, 0)) {
    target_ = {};
    imageData_ = {};
    return false;
  }
  // The image borrows the vector's storage, so imageData_ must not be resized while image_ points
  // to it.
  image_->data = imageData_.data();
  placement_ = placement;
  return true;
}

Rect SaverPicture::Draw(const machine::ScreenArea& area, const machine::Picture& shown) {
  const Rect& target = placement_.target;
  const PixelView to{target_.data(), target.width, target.height, target.width};
  return picture_.Draw(to, area, shown, kPackedColours);
}

void SaverPicture::Send(const Rect& region) {
  if (region.width <= 0 || region.height <= 0) return;
  const std::uint32_t* source = target_.data();
  const int pitch = placement_.target.width;
  const int bits = image_->bits_per_pixel;
  for (int y = region.y; y < region.y + region.height; ++y) {
    // The two buffers have different strides: target_ counts pixels per row, the image counts
    // bytes and may have padding.
    const std::uint32_t* from = source + static_cast<std::size_t>(y) * pitch;
    char* line = image_->data + static_cast<std::size_t>(y) * image_->bytes_per_line;
    if (bits == 32 && format_.IsPlainRgb()) {
      std::memcpy(line + region.x * 4, from + region.x,
                  static_cast<std::size_t>(region.width) * sizeof(std::uint32_t));
    } else if (bits == 32) {
      for (int x = region.x; x < region.x + region.width; ++x) {
        const std::uint32_t pixel = format_.Map(from[x]);
        std::memcpy(line + x * 4, &pixel, sizeof pixel);
      }
    } else if (bits == 16) {
      for (int x = region.x; x < region.x + region.width; ++x) {
        const auto pixel = static_cast<std::uint16_t>(format_.Map(from[x]));
        std::memcpy(line + x * 2, &pixel, sizeof pixel);
      }
    } else {
      // Any other layout (24 bits packed, say) through the library's own writer.
      for (int x = region.x; x < region.x + region.width; ++x) {
        XPutPixel(image_, x, y, format_.Map(from[x]));
      }
    }
  }
  XPutImage(display_, window_, gc_, image_, region.x, region.y, placement_.target.x + region.x,
            placement_.target.y + region.y, static_cast<unsigned>(region.width),
            static_cast<unsigned>(region.height));
}

bool SaverPicture::Show(const std::vector<machine::ScreenArea>& areas,
                        const machine::Picture& shown, const Placement& placement, int width,
                        int height, bool whole) {
  // A failed Resize returns before any drawing request, and the caller keeps asking for a whole
  // picture until one succeeds.
  if (placement != placement_) {
    if (!Resize(placement)) return false;
    whole = true;
  }
  if (whole) {
    // The bars around the picture, black.
    const Rect& t = placement_.target;
    XSetForeground(display_, gc_, black_);
    // Top and bottom bars span the full width; the side bars fill only the picture's rows. For a
    // 1600x1000 target at (160, 40) in 1920x1080, they are 1920x40 at y 0 and 1040, and 160x1000
    // at x 0 and 1760. The max with 0 matters when the picture overhangs the window: a width of -8
    // would otherwise become 65528.
    const XRectangle bars[] = {
        {0, 0, static_cast<unsigned short>(width), static_cast<unsigned short>(std::max(0, t.y))},
        {0, static_cast<short>(t.y + t.height), static_cast<unsigned short>(width),
         static_cast<unsigned short>(std::max(0, height - t.y - t.height))},
        {0, static_cast<short>(t.y), static_cast<unsigned short>(std::max(0, t.x)),
         static_cast<unsigned short>(t.height)},
        {static_cast<short>(t.x + t.width), static_cast<short>(t.y),
         static_cast<unsigned short>(std::max(0, width - t.x - t.width)),
         static_cast<unsigned short>(t.height)}};
    for (const XRectangle& bar : bars) {
      if (bar.width > 0 && bar.height > 0) {
        XFillRectangle(display_, window_, gc_, bar.x, bar.y, bar.width, bar.height);
      }
    }
    Send(Draw(machine::ScreenArea{0, 0, kScreenWidth, kScreenHeight}, shown));
  } else {
    for (const machine::ScreenArea& area : areas) Send(Draw(area, shown));
  }
  XFlush(display_);
  return true;
}

}  // namespace veldrim::host
