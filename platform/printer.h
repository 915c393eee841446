#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace veldrim::platform {

// Receives the printer copy of printed text.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void Print(std::string_view text) = 0;
};

// A printer that appends to a file, created if missing. A file that cannot be opened or written is
// reported once on standard error; the text is then dropped and the program goes on.
class FilePrinter final : public Printer {
 public:
  explicit FilePrinter(std::string path, std::FILE* diagnostics = stderr)
      : path_(std::move(path)), diagnostics_(diagnostics) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  void Print(std::string_view text) override;

 private:
  void Fail(const char* what);

  std::string path_;
  std::FILE* diagnostics_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace veldrim::platform
