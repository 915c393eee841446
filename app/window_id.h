#pragma once
// The reader of an X window's id, as --window-id and the screensaver daemon's variable give it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace veldrim::app {

// Reads a window id: decimal digits, or 0x (or 0X) and hexadecimal digits, from 1 to 0xFFFFFFFF,
// with nothing around it. Gives nothing for any other text.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

}  // namespace veldrim::app
