#pragma once
// A file the program writes for the user, made so that nothing is lost. A regular file (or one not
// there yet) is written beside its target under a temporary name and renamed over it only when
// complete, so that the target is either left as it was or replaced by a whole file, however the
// run ends; the temporary is created before the run starts, so that a path that cannot be written
// fails at once rather than after the run. A target that is something else (a device such as
// /dev/stdout or /dev/full, a FIFO) is written in place and never renamed over.

#include <cstdio>
#include <string>

namespace veldrim::capture {

class OutputFile {
 public:
  OutputFile() = default;
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  ~OutputFile() { Abandon(); }
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and creates the temporary beside it; false, with "PATH: reason" in `error`,
  // when the file could not be written (a missing folder, a folder, a read-only file).
  bool Prepare(std::string& error);
  bool IsPrepared() const { return prepared_; }
  bool IsInPlace() const { return inPlace_; }
  const std::string& path() const { return path_; }

  // A descriptor of its own to write the contents to (a device or FIFO is opened now); -1, with
  // the reason in `error`, when it cannot be had. The caller closes it.
  int OpenDescriptor(std::string& error);
  // The same as a stream, opened for writing in binary.
  std::FILE* OpenStream(std::string& error);
  // The contents are complete: the temporary takes the target's place. False, with the reason,
  // when it cannot (the temporary is then removed and the target left as it was).
  bool Commit(std::string& error);
  // Gives up: the temporary is removed and the target left as it was.
  void Abandon();

 private:
  std::string path_;
  std::string target_;     // the path the file replaces (a symbolic link followed)
  std::string temporary_;  // beside the target
  int fd_ = -1;            // the temporary, open
  bool prepared_ = false;
  bool inPlace_ = false;
};

// Writes the text whole into the file and puts it in place; false, with the reason, when it cannot
// (the target is then left as it was).
bool WriteTextFile(OutputFile& file, const std::string& text, std::string& error);

// Whether text can be appended to the file at `path` (created if missing); false, with "PATH:
// reason" in `error`, when it cannot.
bool CanAppendTo(const std::string& path, std::string& error);

// Whether two paths name one file (the same one, or the same place for a file not there yet).
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace veldrim::capture
