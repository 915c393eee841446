#pragma once
// A single as the shortest decimal text that reads back to it: the text std::to_chars gives with
// no format named (fixed or scientific, whichever is shorter, fixed on a tie; of the shortest, the
// one nearest the value, then the one with an even last digit). Exact, in whole-number arithmetic
// of our own, so that every build of the program writes the same state text, also with a standard
// library that lacks to_chars for reals.

#include <string>

namespace veldrim::app {

void AppendShortestReal(std::string& text, float value);

}  // namespace veldrim::app
