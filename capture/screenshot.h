#pragma once

#include <string>

#include "machine/screen.h"

namespace veldrim::capture {

// Writes the picture as an indexed PNG: pixel values are colour numbers, the palette is the
// screen's. False, with the reason in `error`, when the file cannot be written.
bool WriteScreenshot(const machine::Picture& picture, const std::string& path, std::string& error);

}  // namespace veldrim::capture
