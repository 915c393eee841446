#pragma once
// The files and streams that a run writes for the user.
// They are made ready before the first turn and written as the run ends.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/program.h"
#include "capture/file_printer.h"
#include "capture/output_file.h"
#include "capture/progress_line.h"
#include "capture/recorder.h"
#include "host/fd_console.h"
#include "machine/machine.h"

namespace veldrim::app {

// The turns a second of emulated time: the pace in force, or the nominal speed when unpaced.
int EmulatedTurnsPerSecond(const Options& options);

// The run's outputs. Every file is checked and made ready before the first turn, so that a bad path
// fails at once. Any file that is not written whole makes the exit code 1.
class Outputs {
 public:
  // Checks the files and makes them ready. Gives false, having said why, when one of them cannot be
  // written.
  bool Prepare(const Options& options);
  // Makes the console on the standard streams, as the options and the backend decide them. Gives
  // nothing, having said why, when a file named for them cannot be opened.
  std::unique_ptr<host::FdConsole> MakeConsole(const Options& options);
  // Sets up the run's watchers. Gives false, having said why, when one cannot be set up. A
  // recording whose write fails stops at once: the failure is said then, and `onRecordingStopped`
  // is called with it, on the program's thread.
  bool Watch(const Options& options, machine::Machine& machine,
             std::function<void(const std::string&)> onRecordingStopped = {});
  // Writes the files kept for the end. Gives the exit code: the program's own, or 1 when a file of
  // ours failed.
  int Finish(int exitCode, const machine::Machine& machine, const Program& program);

  // Reports a failure of one of our outputs, which makes the exit code 1.
  void Fail(std::string_view what, std::string_view detail);
  // The audio file, prepared, for the speaker that writes it.
  capture::OutputFile TakeAudio() { return std::move(audio_); }
  machine::Printer* printer() { return printer_.get(); }
  // Where the run's sound goes into the recording, once Watch has started it; nullptr when no
  // recording takes sound.
  machine::SoundSink* recordingSound() { return recorder_ ? recorder_->sound() : nullptr; }

 private:
  capture::OutputFile state_;
  capture::OutputFile screenshot_;
  capture::OutputFile audio_;
  capture::OutputFile record_;
  std::unique_ptr<capture::Recorder> recorder_;
  std::unique_ptr<capture::ProgressLine> progress_;
  std::unique_ptr<capture::FilePrinter> printer_;
  host::FdConsole* console_ = nullptr;
  bool redirectedOutput_ = false;
  bool recordingFailureSaid_ = false;
  bool failed_ = false;
};

}  // namespace veldrim::app
