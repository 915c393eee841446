#pragma once
// A file that the program writes for the user, so that no run leaves half a file behind; how it is
// made whole is the system's own.
// A regular file (or one not there yet) is written beside its target under a temporary name. It is
// renamed over the target only when complete, so the target is either left as it was or replaced by
// a whole file, however the run ends; the replacement keeps the file's permissions and, where the
// system lets us, its owner and group. The temporary is created before the run starts, so that a
// path that cannot be written fails at once rather than after the run. A target that is something
// else by its type (a device such as /dev/full, or a FIFO), and a name for one of the program's
// streams (/dev/stdout, /dev/fd/N), is written in place and never renamed over. Another user's
// symbolic link in a folder that every user may write to (/tmp) is never followed.

#include <cstdio>
#include <string>
#include <utility>

namespace veldrim::os {

class OutputFile {
 public:
  OutputFile() = default;
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  ~OutputFile() { Abandon(); }
  // The file moves with its state; the one moved from holds nothing to give up.
  OutputFile(OutputFile&& other) noexcept
      : path_(std::move(other.path_)),
        target_(std::move(other.target_)),
        temporary_(std::move(other.temporary_)),
        fd_(std::exchange(other.fd_, -1)),
        prepared_(std::exchange(other.prepared_, false)),
        inPlace_(other.inPlace_) {}
  OutputFile& operator=(OutputFile&& other) noexcept {
    if (this != &other) {
      Abandon();
      path_ = std::move(other.path_);
      target_ = std::move(other.target_);
      temporary_ = std::move(other.temporary_);
      fd_ = std::exchange(other.fd_, -1);
      prepared_ = std::exchange(other.prepared_, false);
      inPlace_ = other.inPlace_;
    }
    return *this;
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and creates the temporary beside it. Gives false, with "PATH: reason" in
  // `error`, when the file cannot be written (a missing folder, a folder, a read-only file, a
  // planted link, a closed stream).
  bool Prepare(std::string& error);
  bool IsPrepared() const { return prepared_; }
  bool IsInPlace() const { return inPlace_; }
  const std::string& path() const { return path_; }

  // Opens a new descriptor to write the contents to; a device or FIFO is opened only now. Gives -1,
  // with the reason in `error`, when none can be had. The caller closes it.
  int OpenDescriptor(std::string& error);
  // Does the same as OpenDescriptor, but gives a stream opened for writing in binary.
  std::FILE* OpenStream(std::string& error);
  // Puts the complete contents in place: the temporary takes the target's place. Gives false, with
  // the reason in `error`, when it cannot; the temporary is then removed and the target left as it
  // was.
  bool Commit(std::string& error);
  // Gives the file up: removes the temporary and leaves the target as it was.
  void Abandon();
  // Ends a file written piece by piece: commits it when `error` holds no failure yet (a failed
  // commit's reason is then put there), and gives it up otherwise, since only a whole file may
  // replace what the target held.
  void Finish(std::string& error) {
    if (error.empty()) {
      Commit(error);
    } else {
      Abandon();
    }
  }

 private:
  std::string path_;
  std::string target_;     // the file written or replaced, its links followed
  std::string temporary_;  // the temporary file's path, beside the target
  int fd_ = -1;            // the open temporary file
  bool prepared_ = false;
  bool inPlace_ = false;
};

// Whether text can be appended to the file at `path`, which is created if missing. When it cannot
// (with the refusals of Prepare), `error` says "PATH: reason".
bool CanAppendTo(const std::string& path, std::string& error);

// Opens the file at `path` to append to, created if missing, with the refusals of CanAppendTo
// checked on the very file that is opened, so that nothing planted after a check is followed. A
// FIFO that nothing reads fails at once, with errno ENXIO. Gives -1, with "PATH: reason" in
// `error`, when it cannot.
int OpenAppended(const std::string& path, std::string& error);

// Opens the file at `path` to be written as the run goes, as a shell's redirection does: created,
// or emptied in place. It has the refusals of Prepare (a folder, a read-only file, a planted link,
// a closed stream), and a name for one of the program's streams gets a copy of its descriptor.
// Gives -1, with "PATH: reason" in `error`, when it cannot.
int OpenEmptied(const std::string& path, std::string& error);

// Whether two paths name the same file, or the same place for a file not there yet.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace veldrim::os
