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
#include "capture/wav_writer.h"
#include "host/fd_console.h"
#include "host/host_machine.h"
#include "machine/machine.h"

namespace veldrim::app {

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
  // Opens the audio file, when the options name one. Gives false, having said why, when it cannot
  // be opened; a FIFO's open may have been ended by a signal.
  bool OpenAudio();
  // Sets up the run's watchers, and hands the run's sound to the files that take it (the audio
  // file, a recording with sound). Gives false, having said why, when one cannot be set up. A file
  // whose write fails stops at once: the failure is said then, and `onStopped` is called with what
  // stopped ("the recording", "the audio file") and the failure, on the program's thread.
  bool Watch(const Options& options, host::HostMachine& machine,
             std::function<void(std::string_view stopped, const std::string& failure)> onStopped);
  // Writes the files kept for the end. Gives the exit code: the program's own, or 1 when a file of
  // ours failed.
  int Finish(int exitCode, const machine::Machine& machine, const Program& program);

  // Reports a failure of one of our outputs, which makes the exit code 1.
  void Fail(std::string_view what, std::string_view detail);
  machine::Printer* printer() { return printer_.get(); }

 private:
  capture::OutputFile state_;
  capture::OutputFile screenshot_;
  capture::OutputFile audioFile_;
  capture::WavWriter audio_;
  capture::OutputFile record_;
  std::unique_ptr<capture::Recorder> recorder_;
  std::unique_ptr<capture::ProgressLine> progress_;
  std::unique_ptr<capture::FilePrinter> printer_;
  host::FdConsole* console_ = nullptr;
  bool redirectedOutput_ = false;
  bool recordingFailureSaid_ = false;
  bool audioFailureSaid_ = false;
  bool failed_ = false;
};

}  // namespace veldrim::app
