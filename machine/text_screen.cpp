/*
 * Paints characters into screen pixels at a cursor and keeps the same text in a bounded string. A
 * full row leaves the cursor at column 81, and the row ends only when another character or a line
 * end follows, so 80 characters and a line end use one row, not two.
 */
#include "machine/text_screen.h"

#include "machine/font.h"

namespace veldrim::machine {

void TextScreen::Reset() {
  row_ = 1;
  column_ = 1;
  written_.clear();
}

void TextScreen::PrintLine(std::string_view text, std::uint8_t colour) {
  if (column_ != 1 && static_cast<int>(text.size()) > kColumns - column_ + 1) EndLine();
  for (char c : text) {
    if (column_ > kColumns) EndLine();
    DrawCharacter(static_cast<unsigned char>(c), colour);
  }
  EndLine();
  Keep(text);
  Keep("\n");
  screen_.MarkChanged();
}

void TextScreen::Write(std::string_view text, std::uint8_t colour) {
  for (char c : text) {
    if (c == '\n') {
      EndLine();
      continue;
    }
    if (column_ > kColumns) EndLine();
    DrawCharacter(static_cast<unsigned char>(c), colour);
  }
  Keep(text);
  screen_.MarkChanged();
}

void TextScreen::DrawCharacter(unsigned char character, std::uint8_t colour) {
  const int left = (column_ - 1) * kFontWidth;
  const int top = (row_ - 1) * kFontHeight;
  for (int y = 0; y < kFontHeight; ++y) {
    const std::uint8_t bits = FontRow(character, y);
    for (int x = 0; x < kFontWidth; ++x) {
      // Clear bits are painted 0, so a new character fully replaces what its cell showed.
      screen_.Set(left + x, top + y, (bits & (0x80u >> x)) ? colour : 0);
    }
  }
  ++column_;
}

void TextScreen::EndLine() {
  column_ = 1;
  if (row_ < kWindowRows) {
    ++row_;
    return;
  }
  // Row 30 lies outside the window, so a line ended on row 29 (or below) scrolls rows 1 to 29.
  const int windowPixels = kWindowRows * kFontHeight;
  screen_.ScrollUp(0, windowPixels, kFontHeight);
  // With 16-pixel cells the window is 464 pixels high, so this blanks pixel rows 448 to 463.
  screen_.FillRows(windowPixels - kFontHeight, kFontHeight, 0);
  row_ = kWindowRows;
}

void TextScreen::Keep(std::string_view text) {
  if (text.size() >= kKeptWords) text.remove_prefix(text.size() - kKeptWords);
  const std::size_t room = kKeptWords - written_.size();
  // With 8190 characters kept and 5 arriving, room is 2, so the oldest 3 go and the length ends at
  // 8192.
  if (text.size() > room) written_.erase(0, text.size() - room);
  written_.append(text);
}

}  // namespace veldrim::machine
