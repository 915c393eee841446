#pragma once

#include <string>

#include "platform/screen.h"

namespace veldrim::platform {

// Writes the picture as an indexed PNG: pixel values are colour numbers, the palette is the
// screen's. False, with the reason in `error`, when the file cannot be written.
bool WriteScreenshot(const Picture& picture, const std::string& path, std::string& error);

}  // namespace veldrim::platform
