#pragma once
// The screensaver's run on any display: scene after scene, each on a machine of its own, until a
// signal or the display's end, for X's saver and Windows' alike.

#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "host/saver_display.h"

namespace veldrim::app {

// Opens the saver's display; gives nothing, with the reason in `error`, when it cannot.
using SaverDisplayOpener = std::function<std::unique_ptr<host::SaverDisplay>(std::string& error)>;

// Runs the scenes that the options set (their minutes, the sound, the first scene's clock and keys)
// on the display `open` gives, and gives the exit code: 0 at the saver's end, 1 when the display
// cannot be opened.
int RunSaverScenes(const Options& options, const SaverDisplayOpener& open);

}  // namespace veldrim::app
