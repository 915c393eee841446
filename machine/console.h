#pragma once
// Standard input and output as the program sees them.
// Each stream is either the console, with the keyboard and the screen behind it, or redirected to
// a file or a pipe, which the program reads and writes as text. A host implements this class on
// the streams it has.

#include <string_view>

namespace veldrim::machine {

class Console {
 public:
  // The values a read can give other than a character (0 to 255).
  static constexpr int kEnd = -1;       // the end of the input, or an input that cannot be read
  static constexpr int kNotReady = -2;  // nothing to read yet, though more may come

  virtual ~Console() = default;

  // Whether each stream is the console. This stays fixed for the whole run.
  virtual bool InputIsConsole() const = 0;
  virtual bool OutputIsConsole() const = 0;

  // Reads one character of the standard input without waiting. Gives kNotReady while an open pipe
  // has nothing in it, and kEnd at the input's end.
  virtual int PollInputChar() = 0;
  // Reads one character of the standard input, waiting for it. Gives kEnd at the input's end or
  // once Interrupt was called. Both end the program the same way.
  virtual int ReadInputChar() = 0;
  // Ends a read in progress and makes every later read give kEnd. It is called when the program
  // must end now, without waiting on its input. Any thread may call it.
  virtual void Interrupt() {}
  // Writes the whole text. A closed or full output loses it, but the program goes on.
  virtual void Write(std::string_view text) = 0;
};

}  // namespace veldrim::machine
