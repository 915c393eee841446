/*
 * Takes a run's output files from path check to final write, and folds their failures into the
 * exit code. Prepare has to come first, because the later steps ask IsPrepared() whether a file
 * was wanted. OpenAudio must run before Watch, which attaches the audio file as a sound sink only
 * if it is open. Finish comes last, and needs the console from MakeConsole still alive when output
 * was redirected. Failures along the way set failed_, which nothing here clears.
 */
#include "app/outputs.h"

#include <cerrno>
#include <cstring>

#include "app/recording_tags.h"
#include "app/state_file.h"
#include "capture/screenshot.h"
#include "capture/text_file.h"
#include "host/os/descriptor.h"
#include "host/os/files.h"
#include "host/report.h"
#include "runtime/shown_text.h"

namespace veldrim::app {

void Outputs::Fail(std::string_view what, std::string_view detail) {
  host::ReportFailure(what, detail);
  failed_ = true;
}

bool Outputs::Prepare(const Options& options) {
  struct Wanted {
    const std::string& path;
    capture::OutputFile& file;
    const char* what;
  };
  for (const Wanted& wanted :
       {Wanted{options.statePath, state_, "cannot write the state"},
        Wanted{options.screenshotPath, screenshot_, "cannot write the screenshot"},
        Wanted{options.audioPath, audioFile_, "cannot write the audio"},
        Wanted{options.recordPath, record_, "cannot record"}}) {
    // An empty path leaves its member as it was constructed, so an output that was not asked for
    // is neither checked nor able to fail the run.
    if (wanted.path.empty()) continue;
    wanted.file = capture::OutputFile(wanted.path);
    std::string error;
    if (!wanted.file.Prepare(error)) {
      Fail(wanted.what, error);
      return false;
    }
  }
  std::string error;
  // The printer copy has no OutputFile member: its path is only tested for appending here, and
  // Watch hands the same path to FilePrinter.
  if (!options.printerPath.empty() && !capture::CanAppendTo(options.printerPath, error)) {
    Fail("cannot print", error);
    return false;
  }
  return true;
}

std::unique_ptr<host::FdConsole> Outputs::MakeConsole(const Options& options) {
  host::ConsoleStream input{0, !options.headless && host::IsRedirected(0), false, "standard input"};
  host::ConsoleStream output{1, !options.headless && host::IsRedirected(1), false,
                             "standard output"};
  if (!options.redirectInputPath.empty()) {
    // The open does not wait for a FIFO's writer. Until one comes, the FIFO is an empty pipe.
    const int fd = os::OpenForReading(options.redirectInputPath);
    if (fd < 0) {
      Fail("cannot read the redirected input",
           runtime::ShownText(options.redirectInputPath) + ": " + std::strerror(errno));
      return nullptr;
    }
    input = host::ConsoleStream{fd, true, true, runtime::ShownText(options.redirectInputPath)};
  }
  if (!options.redirectOutputPath.empty()) {
    std::string error;
    const int fd = capture::OpenEmptied(options.redirectOutputPath, error);
    if (fd < 0) {
      Fail("cannot write the redirected output", error);
      // No console exists yet to take over the input descriptor, so an input file opened above
      // must be closed here or it would leak.
      if (input.owned) os::Close(input.fd);
      return nullptr;
    }
    // The name goes into the message of a failed write, quoted as every outside text is.
    output = host::ConsoleStream{fd, true, true, runtime::ShownText(options.redirectOutputPath)};
    redirectedOutput_ = true;
  }
  auto made = std::make_unique<host::FdConsole>(std::move(input), std::move(output));
  // The caller owns the console; this plain pointer is kept so that Finish can ask for its write
  // error.
  console_ = made.get();
  return made;
}

bool Outputs::OpenAudio() {
  // No audio file wanted counts as success. Once the file is moved into audio_, later code tests
  // audio_.IsOpen() instead.
  if (!audioFile_.IsPrepared()) return true;
  if (audio_.Open(std::move(audioFile_), machine::kSampleRateHz)) return true;
  Fail("cannot write the audio", audio_.error());
  return false;
}

bool Outputs::Watch(
    const Options& options, host::HostMachine& machine,
    std::function<void(std::string_view stopped, const std::string& failure)> onStopped) {
  if (record_.IsPrepared()) {
    std::string error;
    capture::RecorderSettings settings;
    settings.format = options.recordFormat;
    settings.tags = RecordingTagsOf(options);
    settings.turnsPerSecond = EmulatedTurnsPerSecond(options);
    settings.scale = options.recordScale;
    settings.hold = options.recordHold;
    recorder_ = capture::StartRecording(std::move(record_), settings, error);
    if (!recorder_) {
      Fail("cannot record", error);
      return false;
    }
    // The callback holds this, so the object must stay in place while the recorder can call it.
    // The flag it sets keeps Finish from reporting the same failure again.
    recorder_->SetOnFailure([this, onStopped](const std::string& failure) {
      Fail("cannot write the recording", failure);
      recordingFailureSaid_ = true;
      onStopped("the recording", failure);
    });
    machine.AddObserver(recorder_.get());
  }
  if (options.headless && options.turns) {
    // The recorder pointer is null when nothing is being recorded.
    progress_ = std::make_unique<capture::ProgressLine>(*options.turns, recorder_.get());
    // Off a terminal the line shows nothing, so it need not be told of every turn.
    if (progress_->active()) machine.AddObserver(progress_.get());
  }
  if (!options.printerPath.empty()) {
    printer_ = std::make_unique<capture::FilePrinter>(
        options.printerPath, [this](const std::string& failure) { Fail("cannot print", failure); });
  }
  // The audio file and a recording's sound take the same sound, the audio file first.
  if (audio_.IsOpen()) {
    audio_.SetOnFailure([this, onStopped](const std::string& failure) {
      Fail("cannot write the audio", failure);
      audioFailureSaid_ = true;
      onStopped("the audio file", failure);
    });
    machine.AddSoundSink(&audio_);
  }
  if (options.recordSound && recorder_ && recorder_->sound()) {
    machine.AddSoundSink(recorder_->sound());
  }
  return true;
}

int Outputs::Finish(int exitCode, const machine::Machine& machine, const Program& program) {
  // The program's end silenced the speaker, which rendered the sound's tail.
  if (audio_.IsOpen() && !audio_.Close() && !audioFailureSaid_) {
    Fail("cannot write the audio", audio_.error());
  }
  std::string error;
  if (screenshot_.IsPrepared() &&
      !capture::WriteScreenshot(machine.finalPicture(), screenshot_, error)) {
    Fail("cannot write the screenshot", error);
  }
  if (state_.IsPrepared() && !capture::WriteTextFile(state_, StateText(program), error)) {
    Fail("cannot write the state", error);
  }
  if (recorder_) {
    // Closing comes before error() is read, so that a failure in the closing itself is also
    // counted.
    recorder_->Close();
    if (!recorder_->error().empty() && !recordingFailureSaid_) {
      Fail("cannot write the recording", recorder_->error());
    }
  }
  if (redirectedOutput_ && !console_->writeError().empty()) failed_ = true;
  // A failure replaces the program's own code: 0 becomes 1, and so would 3.
  return failed_ ? 1 : exitCode;
}

}  // namespace veldrim::app
