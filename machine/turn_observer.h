#pragma once
// A watcher of the run that the machine calls turn by turn.

#include <cstdint>

#include "machine/screen.h"

namespace veldrim::machine {

// Watches a run turn by turn from the machine's side, for example a recording or a progress line.
// It is called on the program's thread right before each key poll, and once at the end with the
// final picture.
class TurnObserver {
 public:
  virtual ~TurnObserver() = default;
  virtual void OnTurn(std::int64_t turn, const Screen& screen) = 0;
  virtual void OnEnd(const Picture& finalPicture) = 0;
  // The program begins to wait for a key (a keystroke, or a request while paused), showing
  // `screen`, and ends that wait. A recording holds the picture for as long as its viewer saw it.
  virtual void OnKeyWaitBegin(const Screen& screen) { static_cast<void>(screen); }
  virtual void OnKeyWaitEnd() {}
  // Whether OnTurn may read the screen as it stands. An observer that reads it only at moments of
  // its own gives false and calls Machine::CatchUpScreen before each read.
  virtual bool WatchesScreen() const { return true; }
};

}  // namespace veldrim::machine
