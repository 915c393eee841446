#pragma once
// The runs of the program, one for each machine that the command line can choose.
// Each gives the exit code.

#include "app/options.h"

namespace veldrim::app {

// Runs with no window and no sound device, reproducibly, whatever the streams are wired to.
int RunHeadless(const Options& options);
// Runs in a window with a sound device. A build without a window refuses.
int RunInWindow(const Options& options);
// Runs as a screensaver in a window of another X client's, scene after scene, until a signal or the
// window's end. A build without a window refuses.
int RunSaver(const Options& options);

}  // namespace veldrim::app
