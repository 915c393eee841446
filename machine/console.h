#pragma once
// Standard input and output as the program sees them: each either the console (the keyboard and
// the screen stand behind it) or redirected (a file or a pipe, which the program reads and writes
// as text). A host implements it on the streams it has.

#include <string_view>

namespace veldrim::machine {

class Console {
 public:
  virtual ~Console() = default;

  // Fixed for the whole run.
  virtual bool InputIsConsole() const = 0;
  virtual bool OutputIsConsole() const = 0;

  // One character of the standard input, waiting for it; -1 at its end (or when it cannot be
  // read, which ends the program the same way).
  virtual int ReadInputChar() = 0;
  // Writes the text whole; a closed or full output loses it, but the program goes on.
  virtual void Write(std::string_view text) = 0;
};

}  // namespace veldrim::machine
