#pragma once

#include <string>

#include "app/program.h"
#include "capture/output_file.h"

namespace veldrim::app {

// The run's end state as text, one item a line: the turn count, the current ball, the clicks, then
// each ball with its reals in the shortest form that reads back to the same single.
std::string StateText(const Program& program);

// Writes the text whole, or leaves the file as it was and says why in `error`.
bool WriteTextFile(capture::OutputFile& file, const std::string& text, std::string& error);

}  // namespace veldrim::app
