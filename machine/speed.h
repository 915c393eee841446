#pragma once
// The emulated machine's nominal speed.

namespace veldrim::machine {

// The turns of the main loop a second at the emulated machine's nominal speed. At this rate a ball
// crosses the screen in a few seconds, calm and smooth to watch. It is also the time base of the
// headless machine's speaker.
inline constexpr int kDefaultTurnsPerSecond = 2000;

}  // namespace veldrim::machine
