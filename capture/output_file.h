#pragma once
// The file every capture is written through: made whole beside its target and put in its place, or
// written in place for a device, a FIFO or a stream, with the refusals that keep a write of ours
// off another user's file. The system carries it out (host/os/output_file.h).

#include "host/os/output_file.h"

namespace veldrim::capture {

using os::CanAppendTo;
using os::IsSameFile;
using os::OpenAppended;
using os::OpenEmptied;
using os::OutputFile;

}  // namespace veldrim::capture
