#pragma once
// Text on the 640x480 screen, in a grid of 80 columns by 30 rows of 8x16 cells.
// The text has a cursor, and rows 1 to 29 form the window that scrolls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/screen.h"

namespace veldrim::machine {

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 30;
  static constexpr int kWindowRows = 29;

  // The words kept: a few screens' worth, the oldest dropped first. The room is taken at the
  // start, so that writing never allocates during a run.
  static constexpr std::size_t kKeptWords = 8192;

  explicit TextScreen(Screen& screen) : screen_(screen) { written_.reserve(kKeptWords); }

  // Puts the cursor at row 1, column 1, as it is right after the mode switch.
  void Reset();

  // Writes a whole line in `colour`. The line starts on a fresh row when it does not fit the rest
  // of the current row, and it ends with a line end.
  void PrintLine(std::string_view text, std::uint8_t colour);
  // Writes text character by character, as the console output does. A '\n' ends the line, and a
  // full row wraps to the next.
  void Write(std::string_view text, std::uint8_t colour);

  int row() const { return row_; }
  int column() const { return column_; }
  // The text written since the last Reset (its last kKeptWords characters), in the PC's characters
  // with '\n' for each line end: the screen's words for a reader that does not see its pixels.
  const std::string& written() const { return written_; }

 private:
  void DrawCharacter(unsigned char character, std::uint8_t colour);
  void EndLine();
  void Keep(std::string_view text);

  Screen& screen_;
  int row_ = 1;
  int column_ = 1;
  std::string written_;
};

}  // namespace veldrim::machine
