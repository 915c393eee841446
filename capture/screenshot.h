#pragma once
// The screenshot: a picture of the screen written as a PNG file.

#include <string>

#include "capture/output_file.h"
#include "machine/screen.h"

namespace veldrim::capture {

// Writes the picture as an indexed PNG, whose pixel values are colour numbers in the screen's
// palette. Gives false, with the reason in `error`, when the file cannot be written; the file is
// then left as it was.
bool WriteScreenshot(const machine::Picture& picture, OutputFile& file, std::string& error);
bool WriteScreenshot(const machine::Picture& picture, const std::string& path, std::string& error);

}  // namespace veldrim::capture
