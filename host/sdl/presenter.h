#pragma once
// The ways of bringing a window up to date with the screen, behind one small interface.
// One draws through a GPU renderer, with a texture scaled on the GPU. The other draws straight into
// the window's own framebuffer, for where the GPU is emulated in software and costs more than it
// saves.

#include <memory>
#include <vector>

#include "host/picture/layout.h"
#include "machine/changed_areas.h"
#include "machine/screen.h"

struct SDL_Window;

namespace veldrim::host {

// Every call is made on the main thread, while the window is open.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Prepares the frame, and is called first in every frame. Gives false when the window cannot be
  // drawn to now; the frame is then skipped and nothing is taken from the screen. Sets `whole` when
  // what the window showed was lost.
  virtual bool Prepare(bool& whole) = 0;
  // The size of the window's drawing area, in pixels. Call it after Prepare.
  virtual void OutputSize(int& width, int& height) const = 0;
  // Sends `areas` of `shown` (the screen as last read) to the window, placed in the drawing area by
  // `placement`, and shows them. With `whole`, it draws the whole area afresh, bars included. It is
  // called only when the screen changed or with `whole`, and a new placement always comes with
  // `whole`.
  virtual void Show(const std::vector<machine::ScreenArea>& areas, const machine::Picture& shown,
                    const Placement& placement, bool whole) = 0;
};

// Makes the renderer's presenter, for a real GPU. Leaves `presenter` empty when the window's own
// framebuffer serves better. Gives false, with SDL's error set, when a renderer was had but not its
// texture.
bool MakeRendererPresenter(SDL_Window* window, std::unique_ptr<Presenter>& presenter);
// Makes the framebuffer's presenter. Gives nothing, with SDL's error set, when the window has no
// surface.
std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window);

}  // namespace veldrim::host
