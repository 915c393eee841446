#pragma once
// What the user-break check does with the requests it takes.
// The printer copy and the pause are toggled, and a break ends any pause and stops the program. It
// is a pure function, so that every case and any sequence of them can be tested.

#include <cstdint>

namespace veldrim::app {

struct BreakFlags {
  bool paused = false;
  bool printerCopy = false;
};

enum class BreakAction {
  Return,  // go on with the step
  Wait,    // paused: wait for the next request
  Break,   // stop with "*Break*" and the prompt
  Quit,    // the machine is going away: end without the prompt
};

// Acts on the requests taken in one atomic exchange, in their order of priority.
BreakAction ActOnRequests(std::uint32_t requests, BreakFlags& flags);

}  // namespace veldrim::app
