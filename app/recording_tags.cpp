#include "app/recording_tags.h"

#include <string>
#include <string_view>

#include "app/outputs.h"
#include "host/keyboard/key_script.h"
#include "machine/speed.h"
#include "machine/time_of_day.h"

namespace veldrim::app {

namespace {

// The text as one word for a shell: as it is when nothing in it means anything to one, and in
// single quotes otherwise, a quote in it closed, escaped and opened again.
std::string ShellWord(std::string_view text) {
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789:,+._-") == std::string_view::npos;
  if (plain) return std::string(text);
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace

capture::RecordingTags RecordingTagsOf(const Options& options) {
  capture::RecordingTags tags;
  tags.title = std::string("veldrim ") + VELDRIM_VERSION;
  if (options.startTime) tags.comment = "--clock " + machine::FormatTimeOfDay(*options.startTime);
  const int speed = EmulatedTurnsPerSecond(options);
  if (speed != machine::kDefaultTurnsPerSecond) {
    tags.comment += " --speed " + std::to_string(speed);
  }
  if (!options.keys.keys.empty()) {
    tags.comment += " --keys " + ShellWord(host::ScriptText(options.keys.keys));
  }
  if (tags.comment.starts_with(' ')) tags.comment.erase(0, 1);
  return tags;
}

}  // namespace veldrim::app
