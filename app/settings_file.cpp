#include "app/settings_file.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/output_file.h"
#include "capture/text_file.h"
#include "host/os/descriptor.h"
#include "host/os/files.h"
#include "runtime/shown_text.h"

namespace veldrim::app {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The setting a line sets; empty for a comment, a section or a blank line.
std::string_view KeyOf(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text[0] == '#' || text[0] == ';' || text[0] == '[') return {};
  return Trim(text.substr(0, text.find('=')));
}

std::string Reason(const std::string& path, int code) {
  return runtime::ShownText(path) + ": " + std::strerror(code);
}

// Makes `folder` and every missing folder above it. Gives false, with "FOLDER: reason" for the
// first that cannot be made, so that the user learns which folder stands in the way.
bool MakeFolders(const std::string& folder, std::string& error) {
  if (folder.empty() || os::KindAt(folder.c_str()) != os::FileKind::Missing) return true;
  if (errno != ENOENT) {
    error = Reason(folder, errno);
    return false;
  }
  const std::size_t slash = folder.find_last_of(os::kPathSeparators);
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), error)) {
    return false;
  }
  if (const int code = os::MakeFolder(folder); code != 0) {
    error = Reason(folder, code);
    return false;
  }
  return true;
}

}  // namespace

SettingsRead ReadSettingsFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  // The open does not wait for a FIFO's writer, which may never come.
  const int fd = os::OpenForReading(path);
  if (fd < 0) {
    if (errno == ENOENT) return SettingsRead::Missing;
    error = std::string("it cannot be read: ") + std::strerror(errno);
    return SettingsRead::Refused;
  }
  const auto refuse = [fd, &text, &error](std::string why) {
    os::Close(fd);
    text.clear();
    error = std::move(why);
    return SettingsRead::Refused;
  };
  const os::FileKind kind = os::KindOf(fd);
  if (kind == os::FileKind::Missing)
    return refuse(std::string("it cannot be read: ") + std::strerror(errno));
  // The null device is how a user says "no settings": read as the empty file it always is. Any
  // other device is refused, since it may never end.
  if (kind == os::FileKind::NullDevice) {
    os::Close(fd);
    return SettingsRead::Read;
  }
  if (kind != os::FileKind::Regular) return refuse("it is no regular file");
  const std::int64_t size = os::SizeOf(fd);
  const std::string tooLarge =
      "it is larger than " + std::to_string(kMaxSettingsBytes / 1024) + " KiB";
  if (static_cast<std::uint64_t>(size) > kMaxSettingsBytes) return refuse(tooLarge);
  // One byte past the limit is asked for, so that a file that grew since fstat is found too.
  text.resize(kMaxSettingsBytes + 1);
  std::size_t got = 0;
  while (got < text.size()) {
    const long n = os::ReadSome(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(std::string("it cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > kMaxSettingsBytes) return refuse(tooLarge);
  os::Close(fd);
  text.resize(got);
  return SettingsRead::Read;
}

SettingLines SettingsOf(const std::string& text) {
  SettingLines settings;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    const std::string_view key = KeyOf(line);
    const std::size_t equals = line.find('=');
    if (key.empty() || equals == std::string_view::npos) continue;
    settings.emplace_back(std::string(key), std::string(Trim(line.substr(equals + 1))));
  }
  return settings;
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings,
                        std::string& error) {
  SettingLines values{{"scale", std::to_string(settings.scale)},
                      {"fullscreen", settings.fullscreen ? "true" : "false"}};
  if (!settings.scaling.empty()) values.emplace_back("scaling", "\"" + settings.scaling + "\"");
  return SaveSettings(path, values, error);
}

bool SaveSettings(const std::string& path, const SettingLines& values, std::string& error) {
  // The file as it is now: it may have changed since the start, and what is there is kept.
  std::string old, fault;
  if (ReadSettingsFile(path, old, fault) == SettingsRead::Refused) {
    error = runtime::ShownText(path) + ": " + fault;
    return false;
  }
  // Each of our settings goes where it stood, once, and every other line stays as it was.
  std::vector<std::string> lines;
  std::vector<bool> placed(values.size(), false);
  for (std::size_t at = 0; at < old.size();) {
    const std::size_t end = std::min(old.find('\n', at), old.size());
    const std::string line = old.substr(at, end - at);
    at = end + 1;
    const std::string_view key = KeyOf(line);
    bool ours = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (key != values[i].first) continue;
      ours = true;
      if (!placed[i]) lines.push_back(values[i].first + " = " + values[i].second);
      placed[i] = true;
    }
    if (!ours) lines.push_back(line);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!placed[i]) lines.push_back(values[i].first + " = " + values[i].second);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";

  const std::size_t slash = path.find_last_of(os::kPathSeparators);
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error)) {
    return false;
  }
  capture::OutputFile file(path);
  return file.Prepare(error) && capture::WriteTextFile(file, text, error);
}

}  // namespace veldrim::app
