/*
 * Splits one reading of the system clock into local hour, minute, second and hundredths.
 */
#include "host/local_clock.h"

#include <sys/time.h>

#include <ctime>

namespace veldrim::host {

machine::TimeOfDay ReadLocalTimeOfDay() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  // A leap second can give 60, which is held at 59; 999999 microseconds give 99 hundredths.
  return machine::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                            static_cast<int>(now.tv_usec / 10000)};
}

}  // namespace veldrim::host
