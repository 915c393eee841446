#pragma once
// What a presenter sends to its display: of the tiles the screen names as changed, the pixels that
// differ from what the display was last given, as rectangles. Pure, so that a table of screen
// writes can pin it down; each presenting backend uses it on its own thread.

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

  // Takes the tiles the screen names as changed (all of them when `whole`) and reads their rows
  // into the picture shown; lists the tiles whose pixels differ from what was shown (every named
  // one when `whole`), each cut to the rows and columns that changed in it, runs of them in a row
  // merged and rectangles that line up with the one above joined.
  void Collect(Screen& screen, bool whole);

  const std::vector<ScreenArea>& areas() const { return areas_; }
  // The screen as last read: what the display shows once the areas are sent.
  const Picture& shown() const { return *shown_; }
  // Screen pixels listed in areas, and read from the screen, since the start.
  std::int64_t sentPixels() const { return sentPixels_; }
  std::int64_t readPixels() const { return readPixels_; }

 private:
  std::unique_ptr<Picture> shown_;
  std::vector<ScreenArea> areas_;
  std::int64_t sentPixels_ = 0;
  std::int64_t readPixels_ = 0;
};

}  // namespace veldrim::machine
