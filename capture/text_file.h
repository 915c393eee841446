#pragma once
// A text written whole into an output file, as the state file and the settings file are.

#include <string>

#include "capture/output_file.h"

namespace veldrim::capture {

// Writes the whole text into the file and puts it in place. Gives false, with the reason in
// `error`, when it cannot; the target is then left as it was.
bool WriteTextFile(OutputFile& file, const std::string& text, std::string& error);

}  // namespace veldrim::capture
