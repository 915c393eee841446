#pragma once
// The run's state as the text that --state writes.

#include <string>

#include "app/program.h"

namespace veldrim::app {

// The run's end state as text, one item a line: the turn count, the current ball, the clicks, then
// each ball with its reals in the shortest form that reads back to the same single.
std::string StateText(const Program& program);

}  // namespace veldrim::app
