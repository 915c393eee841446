#pragma once
// The PC's character set (code page 437) as Unicode, and the UTF-8 that typed text arrives in.

#include <cstdint>
#include <optional>
#include <string_view>

namespace veldrim::host {

// A character in the PC's character set; nothing for one it lacks.
std::optional<std::uint8_t> PcCharacterOf(char32_t character);

// The Unicode form of a printable character of the PC's set; U+FFFD for a control code.
char32_t UnicodeOfPcCharacter(std::uint8_t character);

// Decodes the first character of UTF-8 text and moves past it; U+FFFD for a malformed one.
char32_t TakeUtf8Character(std::string_view& text);

}  // namespace veldrim::host
