/*
 * Each reader hands the text to one parser and, when that fails, builds a refusal that carries the
 * option's name; PaceOf then settles the speed of a run.
 */
#include "app/run_options.h"

#include "app/option_number.h"

namespace veldrim::app {

bool ReadClock(std::string_view name, std::string_view text,
               std::optional<machine::TimeOfDay>& startTime, std::string& error) {
  // Assigned before the check, so a refused text also clears a start time that was set earlier.
  startTime = machine::ParseTimeOfDay(text);
  if (startTime) return true;
  error = std::string(name) + " must be a time of day HH:MM:SS.hh from 00:00:00.00 to 23:59:59.99";
  return false;
}

bool ReadKeys(std::string_view name, std::string_view text, host::KeyScript& keys,
              std::string& error, std::size_t* at) {
  std::string scriptFault;
  if (host::ParseKeyScript(text, keys, scriptFault, at)) return true;
  error = std::string(name) + ": " + scriptFault;
  return false;
}

bool ReadSpeed(std::string_view name, std::string_view text, std::optional<host::Pace>& speed,
               std::string& error) {
  speed = ParseSpeed(text);
  if (speed) return true;
  error = WholeNumberRule(name, 1, kMaxSpeed) + ", or max";
  return false;
}

host::Pace PaceOf(const std::optional<host::Pace>& speed, bool headless) {
  // A speed that was given wins in a headless run too.
  return speed.value_or(headless ? host::Pace::Max() : host::Pace{});
}

}  // namespace veldrim::app
