#pragma once
// The printer, which takes a copy of the text the program prints.

#include <string_view>

namespace veldrim::machine {

// Receives the printer's copy of printed text.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void Print(std::string_view text) = 0;
};

}  // namespace veldrim::machine
