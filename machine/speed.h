#pragma once

namespace veldrim::machine {

// The emulated machine's nominal speed: turns of the main loop a second. At this rate a ball
// crosses the screen in a few seconds, calm and smooth to watch; it is also the time base of the
// headless machine's speaker.
inline constexpr int kDefaultTurnsPerSecond = 2000;

}  // namespace veldrim::machine
