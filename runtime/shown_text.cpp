#include "runtime/shown_text.h"

#include <vector>

namespace veldrim::runtime {

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it starts with a byte
// that begins none.
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool IsControl(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
  // U+0080 to U+009F, which a terminal may take as the 8-bit forms of its control sequences.
  return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr const char* kDigits = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
}

}  // namespace

std::string ShownText(std::string_view text, std::size_t limit) {
  // Each character's shown form, one after another, and where each begins: a cut falls between
  // two of them, never inside an escape or a character.
  std::string shown;
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(shown.size());
    const std::size_t length = SequenceLength(text.substr(at));
    if (length == 0) {
      AppendEscaped(shown, text.substr(at, 1));
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, length);
    if (IsControl(character)) {
      AppendEscaped(shown, character);
    } else {
      shown += character;
    }
    at += length;
  }
  if (shown.size() <= limit) return shown;
  constexpr std::string_view kCut = "...";
  // The start keeps the characters that fit in half of the room, the end those that fit in the
  // rest.
  const std::size_t room = limit > kCut.size() ? limit - kCut.size() : 0;
  std::size_t head = 0;
  for (const std::size_t start : starts) {
    if (start > room / 2) break;
    head = start;
  }
  std::size_t tail = shown.size();
  for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
    if (shown.size() - *start > room - head || *start < head) break;
    tail = *start;
  }
  return shown.substr(0, head) + std::string(kCut) + shown.substr(tail);
}

}  // namespace veldrim::runtime
