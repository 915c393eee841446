#pragma once
// Reads the host's local time of day.

#include "machine/time_of_day.h"

namespace veldrim::host {

// The local time of day now, as the operating system gives it.
machine::TimeOfDay ReadLocalTimeOfDay();

}  // namespace veldrim::host
