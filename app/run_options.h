#pragma once
// The readers of the options that pin a run down: its start time, its scripted keys and its speed.
// They read the options one way wherever they come from, so that the command line and the page's
// address give them the same meaning and the same refusals.

#include <optional>
#include <string>
#include <string_view>

#include "host/keyboard/key_script.h"
#include "host/turn_pacer.h"
#include "machine/time_of_day.h"

namespace veldrim::app {

// Each reader fills in its value, or gives false with the one-line refusal in `error`. The
// refusal names the option as the caller knows it: "--clock" on the command line, "clock" in an
// address.

// Reads a time of day, HH:MM:SS.hh.
bool ReadClock(std::string_view name, std::string_view text,
               std::optional<machine::TimeOfDay>& startTime, std::string& error);
// Reads a key script: TURN:KEY items separated by commas. On a refusal, `at`, when given, is set to
// where the faulty item begins, counted from 0.
bool ReadKeys(std::string_view name, std::string_view text, host::KeyScript& keys,
              std::string& error, std::size_t* at = nullptr);
// Reads a speed in turns a second, or "max".
bool ReadSpeed(std::string_view name, std::string_view text, std::optional<host::Pace>& speed,
               std::string& error);

// The pace of a run: the speed given, else the nominal speed where the run is watched, and as fast
// as the machine can in a headless run, which nobody watches.
host::Pace PaceOf(const std::optional<host::Pace>& speed, bool headless);

}  // namespace veldrim::app
