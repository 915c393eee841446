// The presenter straight into the window's framebuffer: each changed area is widened by the factor
// on the CPU, and only those rectangles of the window are updated.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/sdl/presenter.h"
#include "machine/palette.h"

namespace veldrim::host {

namespace {

// One row of colour numbers as `factor` pixels each, for the usual factors a loop of its own.
template <int Factor>
void WidenRow(const std::uint8_t* from, int count, const std::array<std::uint32_t, 16>& colours,
              std::uint32_t* to) {
  for (int x = 0; x < count; ++x) {
    const std::uint32_t colour = colours[from[x] & 15u];
    for (int i = 0; i < Factor; ++i) to[x * Factor + i] = colour;
  }
}

class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, const ScaleRule& scale) : window_(window), scale_(scale) {}

  bool Prepare(bool& whole) override {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr || surface_->format->BytesPerPixel != 4) return false;
    factor_ = scale_.Factor(surface_->w, surface_->h);
    const int left = (surface_->w - machine::kScreenWidth * factor_) / 2;
    const int top = (surface_->h - machine::kScreenHeight * factor_) / 2;
    // A new surface, or the picture elsewhere on it: what was drawn is gone.
    if (surface_ != shownSurface_ || left != left_ || top != top_) {
      shownSurface_ = surface_;
      left_ = left;
      top_ = top;
      whole = true;
    }
    return true;
  }

  void Show(const std::vector<machine::ScreenArea>& areas, const machine::Picture& shown,
            bool whole) override {
    if (areas.empty()) return;
    SDL_Surface* surface = surface_;
    const int factor = factor_;
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const machine::PaletteEntry& entry = machine::kEightBitPalette[i];
      colours[i] = SDL_MapRGB(surface->format, entry.red, entry.green, entry.blue);
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    rects_.clear();
    const auto rowBytes = static_cast<std::size_t>(surface->pitch);
    for (const machine::ScreenArea& area : areas) {
      const std::size_t bytes =
          static_cast<std::size_t>(area.width * factor) * sizeof(std::uint32_t);
      for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t* from = shown.data() +
                                   static_cast<std::size_t>(y) * machine::kScreenWidth +
                                   static_cast<std::size_t>(area.x);
        auto* row = static_cast<std::uint8_t*>(surface->pixels) +
                    static_cast<std::size_t>(top_ + y * factor) * rowBytes;
        auto* to = reinterpret_cast<std::uint32_t*>(row) + left_ + area.x * factor;
        switch (factor) {
          case 1:
            WidenRow<1>(from, area.width, colours, to);
            break;
          case 2:
            WidenRow<2>(from, area.width, colours, to);
            break;
          case 3:
            WidenRow<3>(from, area.width, colours, to);
            break;
          default:
            for (int x = 0; x < area.width; ++x) {
              const std::uint32_t colour = colours[from[x] & 15u];
              for (int i = 0; i < factor; ++i) to[x * factor + i] = colour;
            }
        }
        for (int i = 1; i < factor; ++i) {
          std::memcpy(reinterpret_cast<std::uint8_t*>(to) + static_cast<std::size_t>(i) * rowBytes,
                      to, bytes);
        }
      }
      rects_.push_back(SDL_Rect{left_ + area.x * factor, top_ + area.y * factor,
                                area.width * factor, area.height * factor});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
  }

  void OutputSize(int& width, int& height) const override {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }

 private:
  SDL_Window* window_;
  ScaleRule scale_;
  SDL_Surface* surface_ = nullptr;  // this frame's
  int factor_ = 1;
  const SDL_Surface* shownSurface_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window, const ScaleRule& scale) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::make_unique<SurfacePresenter>(window, scale);
}

}  // namespace veldrim::host
