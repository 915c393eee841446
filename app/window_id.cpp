#include "app/window_id.h"

#include <charconv>

namespace veldrim::app {

std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // from_chars takes no sign, blank or prefix of its own, so only the digits of the base remain.
  if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
  std::uint32_t id = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), id, base);
  if (fault != std::errc{} || end != text.data() + text.size() || id == 0) return std::nullopt;
  return id;
}

}  // namespace veldrim::app
