#pragma once
// The printer copy, appended to a file.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "machine/printer.h"

namespace veldrim::capture {

// A printer that appends its text to a file, which it creates if missing; the file is checked as
// it is opened, at the first text, as the output files are. The first failure to open
// or write the file goes to `report` once, as "PATH: reason". After that the text is dropped, and
// the program goes on.
class FilePrinter final : public machine::Printer {
 public:
  using Report = std::function<void(const std::string& failure)>;

  FilePrinter(std::string path, Report report)
      : path_(std::move(path)), report_(std::move(report)) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  void Print(std::string_view text) override;

 private:
  void Fail(const char* what, const std::string& reason);

  std::string path_;
  Report report_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace veldrim::capture
