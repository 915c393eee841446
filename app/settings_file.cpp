#include "app/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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

}  // namespace

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings,
                        std::string& error) {
  std::vector<std::pair<std::string, std::string>> values{
      {"scale", std::to_string(settings.scale)},
      {"fullscreen", settings.fullscreen ? "true" : "false"}};
  if (!settings.scaling.empty()) values.emplace_back("scaling", "\"" + settings.scaling + "\"");

  // Each of our settings goes where it stood, once, and every other line stays as it was.
  std::vector<std::string> lines;
  std::vector<bool> placed(values.size(), false);
  std::ifstream old(path);
  for (std::string line; std::getline(old, line);) {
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

  const std::filesystem::path target(path);
  std::error_code made;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), made);
  const std::string beside = path + ".new";
  std::FILE* file = std::fopen(beside.c_str(), "w");
  bool ok = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
            std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const int writeError = errno;
  if (file != nullptr && std::fclose(file) != 0) ok = false;
  if (ok && std::rename(beside.c_str(), path.c_str()) == 0) return true;
  error = path + ": " + std::strerror(ok ? errno : writeError);
  std::remove(beside.c_str());
  return false;
}

}  // namespace veldrim::app
