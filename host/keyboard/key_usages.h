#pragma once
// Key positions as USB HID keyboard usages, and the characters a US layout puts on them.
// SDL's scancodes and the browser's KeyboardEvent.code names both stand for these usages.

#include <cstdint>
#include <string_view>

namespace veldrim::host {

// The usages of the keys the PC treats apart (USB HID, keyboard page).
namespace usage {
inline constexpr std::uint16_t kA = 0x04;
inline constexpr std::uint16_t kZ = 0x1D;
inline constexpr std::uint16_t k1 = 0x1E;
inline constexpr std::uint16_t k0 = 0x27;
inline constexpr std::uint16_t kEnter = 0x28;
inline constexpr std::uint16_t kEscape = 0x29;
inline constexpr std::uint16_t kBackspace = 0x2A;
inline constexpr std::uint16_t kTab = 0x2B;
inline constexpr std::uint16_t kSpace = 0x2C;
inline constexpr std::uint16_t kMinus = 0x2D;
inline constexpr std::uint16_t kEquals = 0x2E;
inline constexpr std::uint16_t kLeftBracket = 0x2F;
inline constexpr std::uint16_t kRightBracket = 0x30;
inline constexpr std::uint16_t kBackslash = 0x31;
inline constexpr std::uint16_t kNonUsHash = 0x32;
inline constexpr std::uint16_t kSemicolon = 0x33;
inline constexpr std::uint16_t kApostrophe = 0x34;
inline constexpr std::uint16_t kGrave = 0x35;
inline constexpr std::uint16_t kComma = 0x36;
inline constexpr std::uint16_t kPeriod = 0x37;
inline constexpr std::uint16_t kSlash = 0x38;
inline constexpr std::uint16_t kCapsLock = 0x39;
inline constexpr std::uint16_t kF1 = 0x3A;
inline constexpr std::uint16_t kF2 = 0x3B;
inline constexpr std::uint16_t kF3 = 0x3C;
inline constexpr std::uint16_t kF4 = 0x3D;
inline constexpr std::uint16_t kF5 = 0x3E;
inline constexpr std::uint16_t kF6 = 0x3F;
inline constexpr std::uint16_t kF7 = 0x40;
inline constexpr std::uint16_t kF8 = 0x41;
inline constexpr std::uint16_t kF9 = 0x42;
inline constexpr std::uint16_t kF10 = 0x43;
inline constexpr std::uint16_t kF11 = 0x44;
inline constexpr std::uint16_t kF12 = 0x45;
inline constexpr std::uint16_t kPrintScreen = 0x46;
inline constexpr std::uint16_t kScrollLock = 0x47;
inline constexpr std::uint16_t kPause = 0x48;
inline constexpr std::uint16_t kInsert = 0x49;
inline constexpr std::uint16_t kHome = 0x4A;
inline constexpr std::uint16_t kPageUp = 0x4B;
inline constexpr std::uint16_t kDelete = 0x4C;
inline constexpr std::uint16_t kEnd = 0x4D;
inline constexpr std::uint16_t kPageDown = 0x4E;
inline constexpr std::uint16_t kRight = 0x4F;
inline constexpr std::uint16_t kLeft = 0x50;
inline constexpr std::uint16_t kDown = 0x51;
inline constexpr std::uint16_t kUp = 0x52;
inline constexpr std::uint16_t kNumLock = 0x53;
inline constexpr std::uint16_t kKeypadDivide = 0x54;
inline constexpr std::uint16_t kKeypadMultiply = 0x55;
inline constexpr std::uint16_t kKeypadMinus = 0x56;
inline constexpr std::uint16_t kKeypadPlus = 0x57;
inline constexpr std::uint16_t kKeypadEnter = 0x58;
inline constexpr std::uint16_t kKeypad1 = 0x59;
inline constexpr std::uint16_t kKeypad2 = 0x5A;
inline constexpr std::uint16_t kKeypad3 = 0x5B;
inline constexpr std::uint16_t kKeypad4 = 0x5C;
inline constexpr std::uint16_t kKeypad5 = 0x5D;
inline constexpr std::uint16_t kKeypad6 = 0x5E;
inline constexpr std::uint16_t kKeypad7 = 0x5F;
inline constexpr std::uint16_t kKeypad8 = 0x60;
inline constexpr std::uint16_t kKeypad9 = 0x61;
inline constexpr std::uint16_t kKeypad0 = 0x62;
inline constexpr std::uint16_t kKeypadPeriod = 0x63;
inline constexpr std::uint16_t kNonUsBackslash = 0x64;
inline constexpr std::uint16_t kLeftCtrl = 0xE0;
inline constexpr std::uint16_t kLeftShift = 0xE1;
inline constexpr std::uint16_t kLeftAlt = 0xE2;
inline constexpr std::uint16_t kRightCtrl = 0xE4;
inline constexpr std::uint16_t kRightShift = 0xE5;
inline constexpr std::uint16_t kRightAlt = 0xE6;
}  // namespace usage

// The usage of a key named as the browser's KeyboardEvent.code names it; 0 for a name not known.
std::uint16_t UsageOfKeyCode(std::string_view code);

// The character a US layout puts on the key without Shift; 0 for a key that types none.
char32_t UsLayoutCharacter(std::uint16_t usage);
// The character a US layout puts on the key with Shift; 0 for a key that types none.
char32_t UsLayoutShiftedCharacter(std::uint16_t usage);

}  // namespace veldrim::host
