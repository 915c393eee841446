// The presenter straight into the window's framebuffer: each changed area is enlarged (and
// smoothed) on the CPU, and only those rectangles of the window are updated.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/picture/enlarged_picture.h"
#include "host/sdl/presenter.h"
#include "machine/palette.h"

namespace veldrim::host {

namespace {

class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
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
    // A new placement comes with a whole frame, which fills a new enlargement.
    if (!placed_ || placement != *placed_) {
      placed_.reset();
      if (!picture_.Place(placement, placement.target.x, placement.target.y)) return;
      placed_ = placement;
    }
    rects_.clear();
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const PixelView to{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                       surface->pitch / 4};
    for (const machine::ScreenArea& area : areas) {
      const Rect drawn = picture_.Draw(to, area, shown, colours);
      rects_.push_back(SDL_Rect{drawn.x, drawn.y, drawn.width, drawn.height});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
  }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's surface for this frame
  const SDL_Surface* shownSurface_ = nullptr;
  EnlargedPicture picture_;
  std::optional<Placement> placed_;
  std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::make_unique<SurfacePresenter>(window);
}

}  // namespace veldrim::host
