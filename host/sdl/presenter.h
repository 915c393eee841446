#pragma once
// The ways of bringing a window up to the screen, behind one small interface: through a GPU
// renderer (a texture scaled on the GPU), or straight into the window's own framebuffer (where the
// GPU is emulated in software and costs more than it saves).

#include <memory>
#include <vector>

#include "host/sdl/layout.h"
#include "machine/changed_areas.h"
#include "machine/screen.h"

struct SDL_Window;

namespace veldrim::host {

// All calls on the main thread, while the window is open.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // First in every frame: false when the window cannot be drawn to now (the frame is skipped and
  // nothing is taken from the screen). Sets `whole` when what the window showed was lost.
  virtual bool Prepare(bool& whole) = 0;
  // The window's drawing area, in pixels; after Prepare.
  virtual void OutputSize(int& width, int& height) const = 0;
  // Sends `areas` of `shown` (the screen as last read) to the window, placed by `placement` in the
  // drawing area, and shows them; with `whole`, draws the whole area afresh, bars included. Called
  // only when the screen changed or with `whole`; a new placement always comes with `whole`.
  virtual void Show(const std::vector<machine::ScreenArea>& areas, const machine::Picture& shown,
                    const Placement& placement, bool whole) = 0;
};

// The renderer's presenter for a real GPU; an empty `presenter` when the window's own framebuffer
// serves better. False, with SDL's error set, when a renderer was had but not its texture.
bool MakeRendererPresenter(SDL_Window* window, std::unique_ptr<Presenter>& presenter);
// The framebuffer's presenter; nothing, with SDL's error set, when the window has no surface.
std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window);

}  // namespace veldrim::host
