// The presenter through a GPU renderer: the changed areas go to a streaming texture, which the GPU
// scales into the window.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "host/picture/packed_colours.h"
#include "host/sdl/presenter.h"

namespace veldrim::host {

namespace {

// Whether the renderer draws through a software rasterizer posing as a GPU (as under a virtual X
// server), which costs far more than blitting the frame straight to the window.
bool IsEmulatedGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (text.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

// Creates a renderer for a real GPU. Gives nothing when the window's own framebuffer serves better.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer != nullptr && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr &&
      IsEmulatedGpu(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  // Without a renderer, SDL is told to use the framebuffer itself, not one emulated through a GPU
  // renderer.
  if (renderer == nullptr) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return renderer;
}

class RendererPresenter final : public Presenter {
 public:
  RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture)
      : renderer_(renderer), texture_(texture), staging_(machine::kScreenPixels) {
    // Opaque: the texture's alpha over the packed colours.
    for (std::size_t i = 0; i < colours_.size(); ++i) colours_[i] = 0xFF000000u | kPackedColours[i];
  }
  ~RendererPresenter() override {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  bool Prepare(bool&) override { return true; }

  void Show(const std::vector<machine::ScreenArea>& areas, const machine::Picture& shown,
            const Placement& placement, bool whole) override {
    using machine::kScreenHeight;
    using machine::kScreenWidth;
    for (const machine::ScreenArea& area : areas) {
      const std::size_t corner =
          static_cast<std::size_t>(area.y) * kScreenWidth + static_cast<std::size_t>(area.x);
      for (int y = 0; y < area.height; ++y) {
        const std::size_t begin = corner + static_cast<std::size_t>(y) * kScreenWidth;
        for (std::size_t i = begin; i < begin + static_cast<std::size_t>(area.width); ++i) {
          staging_[i] = colours_[shown[i] & 15u];
        }
      }
      const SDL_Rect rect{area.x, area.y, area.width, area.height};
      SDL_UpdateTexture(texture_, &rect, staging_.data() + corner,
                        kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
    }
    // The last picture stays on the window until it changes or has to be drawn again.
    if (!whole && areas.empty()) return;
    const SDL_Rect target{placement.target.x, placement.target.y, placement.target.width,
                          placement.target.height};
    SDL_Texture* source = texture_;
    if (placement.IsExact() || placement.factor == 1) {
      // Whole blocks need no smoothing. A picture scaled down, or by less than 2, is smoothed
      // straight from the screen.
      SDL_SetTextureScaleMode(texture_,
                              placement.IsExact() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    } else if (SDL_Texture* enlarged = Enlarge(placement.factor)) {
      source = enlarged;
    } else {
      // Without render targets, smoothing from the screen is the next best.
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

  void OutputSize(int& width, int& height) const override {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
  }

 private:
  // Enlarges the screen by whole blocks into a texture of its own, which is then smoothed to the
  // target. Gives nothing when the renderer cannot draw into a texture.
  SDL_Texture* Enlarge(int factor) {
    if (enlarged_ == nullptr || enlargedFactor_ != factor) {
      if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
      enlarged_ =
          SDL_RenderTargetSupported(renderer_) == SDL_TRUE
              ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  machine::kScreenWidth * factor, machine::kScreenHeight * factor)
              : nullptr;
      enlargedFactor_ = factor;
      if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    }
    if (enlarged_ == nullptr || SDL_SetRenderTarget(renderer_, enlarged_) != 0) return nullptr;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return enlarged_;
  }

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  SDL_Texture* enlarged_ = nullptr;
  int enlargedFactor_ = 0;
  std::array<std::uint32_t, 16> colours_{};
  std::vector<std::uint32_t> staging_;
};

}  // namespace

bool MakeRendererPresenter(SDL_Window* window, std::unique_ptr<Presenter>& presenter) {
  presenter.reset();
  SDL_Renderer* renderer = CreateRenderer(window);
  if (renderer == nullptr) return true;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                        machine::kScreenWidth, machine::kScreenHeight);
  if (texture == nullptr) {
    SDL_DestroyRenderer(renderer);
    return false;
  }
  presenter = std::make_unique<RendererPresenter>(renderer, texture);
  return true;
}

}  // namespace veldrim::host
