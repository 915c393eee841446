#pragma once
// The ways of bringing a window up to the screen, behind one small interface: through a GPU
// renderer (a texture scaled on the GPU), or straight into the window's own framebuffer (where the
// GPU is emulated in software and costs more than it saves).

#include <memory>
#include <optional>
#include <vector>

#include "machine/changed_areas.h"
#include "machine/screen.h"

struct SDL_Window;

namespace veldrim::host {

// The largest whole factor at which the picture fits `width` x `height` pixels, at least 1.
int FittingFactor(int width, int height);

// The whole factor a presenter scales the picture by in a drawing area of a given size.
struct ScaleRule {
  std::optional<int> scale;  // asked for; in full screen the most allowed
  bool fullscreen = false;
  int Factor(int width, int height) const;
};

// All calls on the main thread, while the window is open.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // First in every frame: false when the window cannot be drawn to now (the frame is skipped and
  // nothing is taken from the screen). Sets `whole` when what the window showed was lost.
  virtual bool Prepare(bool& whole) = 0;
  // Sends `areas` of `shown` (the screen as last read) to the window and shows them; with `whole`,
  // draws the whole picture afresh. Called only when the screen changed or with `whole`.
  virtual void Show(const std::vector<machine::ScreenArea>& areas, const machine::Picture& shown,
                    bool whole) = 0;
  // The window's drawing area, in pixels.
  virtual void OutputSize(int& width, int& height) const = 0;
};

// The renderer's presenter for a real GPU; an empty `presenter` when the window's own framebuffer
// serves better. False, with SDL's error set, when a renderer was had but not its texture.
bool MakeRendererPresenter(SDL_Window* window, const ScaleRule& scale,
                           std::unique_ptr<Presenter>& presenter);
// The framebuffer's presenter; nothing, with SDL's error set, when the window has no surface.
std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window, const ScaleRule& scale);

}  // namespace veldrim::host
