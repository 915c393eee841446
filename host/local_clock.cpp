/*
 * Converts one reading of the system's local clock into the machine's type, so all four fields
 * belong to the same moment.
 */
#include "host/local_clock.h"

#include "host/os/clock.h"

namespace veldrim::host {

machine::TimeOfDay ReadLocalTimeOfDay() {
  const os::LocalTime now = os::LocalTimeNow();
  return machine::TimeOfDay{now.hour, now.minute, now.second, now.centisecond};
}

}  // namespace veldrim::host
