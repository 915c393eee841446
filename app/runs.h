#pragma once
// The program run on the machine the command line chooses; each gives the exit code.

#include "app/options.h"

namespace veldrim::app {

// With no window and no sound device: reproducible, whatever the streams are wired to.
int RunHeadless(const Options& options);
// In a window with a sound device; a build without a window refuses.
int RunInWindow(const Options& options);

}  // namespace veldrim::app
