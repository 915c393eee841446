#pragma once
// Finds the rectangles of pixels that a presenter must send to its display.
// It looks only at the tiles that the screen names as changed, and keeps only the pixels that
// differ from what the display was last given. It talks to no display itself, so a test can pin
// it down with a table of screen writes. Each presenting backend uses it on its own thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/screen.h"

namespace veldrim::machine {

// A rectangle of screen pixels.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

class ChangedAreaCollector {
 public:
  ChangedAreaCollector() : shown_(std::make_unique<Picture>()) {}

  // Takes the tiles that the screen names as changed (all tiles when `whole`), and copies their
  // pixels into the picture shown. Lists as areas the tiles whose pixels differ from what was shown
  // (every named tile when `whole`). Each area is cut to the rows and columns that changed in it.
  // A run of changed tiles side by side in one tile row becomes one area, and an area that lines
  // up with the one above it is joined to that one.
  void Collect(Screen& screen, bool whole);

  const std::vector<ScreenArea>& areas() const { return areas_; }
  // The screen as last read, which is what the display shows once the areas are sent.
  const Picture& shown() const { return *shown_; }
  // How many pixels were listed in areas, and how many were read from the screen, since the start.
  std::int64_t sentPixels() const { return sentPixels_; }
  std::int64_t readPixels() const { return readPixels_; }

 private:
  std::unique_ptr<Picture> shown_;
  std::vector<ScreenArea> areas_;
  std::int64_t sentPixels_ = 0;
  std::int64_t readPixels_ = 0;
};

}  // namespace veldrim::machine
