#pragma once
// A stage of the work that every turn's key poll does before it takes the keystroke.

#include <cstdint>

#include "machine/keyboard.h"

namespace veldrim::machine {

// Work that a backend hands to the machine for every turn. It runs in the turn's key poll, just
// before the keystroke is taken, on the program's thread.
class TurnHook {
 public:
  virtual ~TurnHook() = default;
  // `turn` counts the turns from 1.
  virtual void BeforeKeyPoll(std::int64_t turn, KeyboardState& keyboard) = 0;
};

// The order of a key poll's work. The turn observers run between Pace and Keys, so that they see
// the screen of the turn before any scripted key of the turn is handled.
enum class TurnStage {
  Pace,   // keep the turns to the emulated machine's speed
  Keys,   // deliver the scripted keys due by this turn
  Clock,  // move time on by one turn (a speaker without a clock of its own)
};
inline constexpr int kTurnStages = 3;

}  // namespace veldrim::machine
