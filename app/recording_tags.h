#pragma once
// The tags a recording carries: the program that made it and the options that reproduce its run.

#include "app/options.h"
#include "capture/recorder.h"

namespace veldrim::app {

// The title ("veldrim" and its version) and the options that make the recorded run again: the
// start time, the speed when it is not the nominal one (the frames keep to the emulated time), and
// the key script with the key of --turns in it, quoted for a shell where it needs to be.
capture::RecordingTags RecordingTagsOf(const Options& options);

}  // namespace veldrim::app
