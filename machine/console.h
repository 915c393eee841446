#pragma once
// Standard input and output as the program sees them: each either the console (the keyboard and
// the screen stand behind it) or redirected (a file or a pipe, which the program reads and writes
// as text). A host implements it on the streams it has.

#include <string_view>

namespace veldrim::machine {

class Console {
 public:
  // What a read gives besides a character (0 to 255).
  static constexpr int kEnd = -1;       // the end of the input, or an input that cannot be read
  static constexpr int kNotReady = -2;  // nothing to read yet, though more may come

  virtual ~Console() = default;

  // Fixed for the whole run.
  virtual bool InputIsConsole() const = 0;
  virtual bool OutputIsConsole() const = 0;

  // One character of the standard input if one is there, without waiting: kNotReady while an open
  // pipe has nothing in it, kEnd at the input's end.
  virtual int PollInputChar() = 0;
  // One character of the standard input, waiting for it; kEnd at its end or once Interrupt was
  // called (both end the program the same way).
  virtual int ReadInputChar() = 0;
  // Ends a read in progress and makes every later one give kEnd: the program is to end now, and
  // must not wait on its input for that. Any thread may call it.
  virtual void Interrupt() {}
  // Writes the text whole; a closed or full output loses it, but the program goes on.
  virtual void Write(std::string_view text) = 0;
};

}  // namespace veldrim::machine
