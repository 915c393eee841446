#pragma once

#include <string_view>

namespace veldrim::machine {

// The printer: receives the printer copy of printed text.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void Print(std::string_view text) = 0;
};

}  // namespace veldrim::machine
