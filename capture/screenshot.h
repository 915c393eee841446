#pragma once

#include <string>

#include "capture/output_file.h"
#include "machine/screen.h"

namespace veldrim::capture {

// Writes the picture as an indexed PNG: pixel values are colour numbers, the palette is the
// screen's. False, with the reason in `error`, when the file cannot be written; the file is then
// left as it was.
bool WriteScreenshot(const machine::Picture& picture, OutputFile& file, std::string& error);
bool WriteScreenshot(const machine::Picture& picture, const std::string& path, std::string& error);

}  // namespace veldrim::capture
