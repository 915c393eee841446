#pragma once
// Writes a single as the shortest decimal text that reads back to it.
// The text is what std::to_chars gives with no format named. It is fixed or scientific, whichever
// is shorter, and fixed on a tie. Of the shortest texts, it is the one nearest the value, then the
// one with an even last digit. It is computed exactly, in whole-number arithmetic of our own, so
// that every build of the program writes the same state text, also with a standard library that
// lacks to_chars for reals.

#include <string>

namespace veldrim::app {

void AppendShortestReal(std::string& text, float value);

}  // namespace veldrim::app
