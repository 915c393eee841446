// The presenter straight into the window's framebuffer: each changed area is widened by the factor
// on the CPU, and only those rectangles of the window are updated.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "host/picture/blocks.h"
#include "host/picture/smooth_scale.h"
#include "host/sdl/presenter.h"
#include "machine/palette.h"

namespace veldrim::host {

namespace {

// Draws `areas` of `shown` into `surface` as factor x factor blocks, the picture's corner at
// (left, top); adds the rectangles drawn to `rects`.
void DrawSurfaceBlocks(SDL_Surface* surface, int left, int top, int factor,
                       const std::vector<machine::ScreenArea>& areas, const machine::Picture& shown,
                       const std::array<std::uint32_t, 16>& colours, std::vector<SDL_Rect>& rects) {
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const PixelView to{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                     surface->pitch / 4};
  for (const machine::ScreenArea& area : areas) {
    DrawBlocks(to, left, top, factor, area, shown, colours);
    rects.push_back(SDL_Rect{left + area.x * factor, top + area.y * factor, area.width * factor,
                             area.height * factor});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  ~SurfacePresenter() override {
    if (enlarged_ != nullptr) SDL_FreeSurface(enlarged_);
  }
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  bool Prepare(bool& whole) override {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr || surface_->format->BytesPerPixel != 4) return false;
    // On a new surface, what was drawn is gone.
    if (surface_ != shownSurface_) {
      shownSurface_ = surface_;
      whole = true;
    }
    return true;
  }

  void OutputSize(int& width, int& height) const override {
    if (surface_ != nullptr) {
      width = surface_->w;
      height = surface_->h;
    } else {
      SDL_GetWindowSizeInPixels(window_, &width, &height);
    }
  }

  void Show(const std::vector<machine::ScreenArea>& areas, const machine::Picture& shown,
            const Placement& placement, bool whole) override {
    if (areas.empty() && !whole) return;
    SDL_Surface* surface = surface_;
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const machine::PaletteEntry& entry = machine::kEightBitPalette[i];
      colours[i] = SDL_MapRGB(surface->format, entry.red, entry.green, entry.blue);
    }
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    rects_.clear();
    if (placement.IsExact()) {
      DrawSurfaceBlocks(surface, placement.target.x, placement.target.y, placement.factor, areas,
                        shown, colours, rects_);
    } else {
      // Draws whole blocks into a picture of their own, then smooths from there into the window
      // only the pixels that the changed blocks reach.
      SDL_Surface* enlarged = Enlarged(placement.factor, surface->format->format);
      if (enlarged == nullptr) return;
      drawn_.clear();
      DrawSurfaceBlocks(enlarged, 0, 0, placement.factor, areas, shown, colours, drawn_);
      if (!scale_ || placement != scaled_) {
        scale_.emplace(enlarged->w, enlarged->h, placement.target);
        scaled_ = placement;
      }
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      const PixelView from{static_cast<std::uint32_t*>(enlarged->pixels), enlarged->w, enlarged->h,
                           enlarged->pitch / 4};
      const PixelView to{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                         surface->pitch / 4};
      for (const SDL_Rect& block : drawn_) {
        const Rect reached = scale_->Reached(Rect{block.x, block.y, block.w, block.h});
        scale_->Draw(from, to, reached);
        rects_.push_back(SDL_Rect{reached.x, reached.y, reached.width, reached.height});
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
  }

 private:
  // The enlargement's own picture. It is kept while the factor and the window's format stay the
  // same. A new one comes only with a new placement or surface, and so with a whole frame that
  // fills it.
  SDL_Surface* Enlarged(int factor, std::uint32_t format) {
    if (enlarged_ != nullptr &&
        (enlarged_->w != machine::kScreenWidth * factor || enlarged_->format->format != format)) {
      SDL_FreeSurface(enlarged_);
      enlarged_ = nullptr;
    }
    if (enlarged_ == nullptr) {
      enlarged_ = SDL_CreateRGBSurfaceWithFormat(0, machine::kScreenWidth * factor,
                                                 machine::kScreenHeight * factor, 32, format);
    }
    return enlarged_;
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's surface for this frame
  const SDL_Surface* shownSurface_ = nullptr;
  SDL_Surface* enlarged_ = nullptr;
  std::vector<SDL_Rect> drawn_;  // the blocks drawn, in the enlargement's pixels
  std::optional<SmoothScale> scale_;
  Placement scaled_;
  std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::make_unique<SurfacePresenter>(window);
}

}  // namespace veldrim::host
