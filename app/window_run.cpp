#include <memory>
#include <utility>

#include "app/outputs.h"
#include "app/program.h"
#include "app/runs.h"
#include "app/settings_file.h"
#include "capture/recording_format.h"
#include "capture/wav_writer.h"
#include "host/recording_speaker.h"
#include "host/report.h"
#include "host/run_signals.h"
#include "host/sdl/sdl_machine.h"
#include "host/sdl_sound/sdl_speaker.h"
#include "machine/speaker/speaker_synth.h"
#include "render/icon.h"

namespace veldrim::app {

namespace {

host::WindowOptions WindowOf(const Options& options) {
  host::WindowOptions window;
  window.scale = options.scale;
  window.fullscreen = options.fullscreen;
  if (!options.scaling.empty()) {
    window.scaling = options.scaling == "sharp" ? host::Scaling::Sharp : host::Scaling::Integer;
  }
  window.display = options.display;
  window.stats = options.stats;
  window.iconSize = 64;
  window.icon = render::DrawIcon(window.iconSize);
  return window;
}

}  // namespace

int RunInWindow(const Options& options) {
  // A signal that comes while the files are made waits for the watch, which ends the run cleanly.
  host::SignalWatch::HoldSignals();
  Outputs outputs;
  if (!outputs.Prepare(options)) return 1;
  auto console = outputs.MakeConsole(options);
  if (!console) return 1;
  host::SdlSpeaker::Settings sound;
  sound.mute = options.mute;
  sound.bufferMs = options.audioBufferMs;
  auto device = std::make_unique<host::SdlSpeaker>(sound);
  // The clicks keep their timing without a device, so the run goes on.
  if (!device->deviceProblem().empty()) {
    host::ReportFailure("no sound device, so the clicks will be silent", device->deviceProblem());
  }
  std::unique_ptr<machine::Speaker> speaker = std::move(device);
  // A recording's sound and the audio file are rendered from the same tones on the turns' time, as
  // the headless machine renders them, so that they neither depend on the device nor slow it. A GIF
  // has none.
  host::RecordingSpeaker* recordingSpeaker = nullptr;
  capture::WavWriter audio;
  const bool recordsSound = !options.recordPath.empty() && capture::HasSound(options.recordFormat);
  if (recordsSound || !options.audioPath.empty()) {
    auto copy = std::make_unique<host::RecordingSpeaker>(
        std::move(speaker), EmulatedTurnsPerSecond(options), options.mute);
    recordingSpeaker = copy.get();
    speaker = std::move(copy);
  }
  if (!options.audioPath.empty()) {
    if (!audio.Open(outputs.TakeAudio(), machine::kSampleRateHz)) {
      outputs.Fail("cannot write the audio", audio.error());
      return 1;
    }
    recordingSpeaker->AddSink(&audio);
  }
  // On the heap, as the headless run's machine, for its screen.
  const auto machine = std::make_unique<host::SdlMachine>(
      std::move(console),
      host::RunSettings{options.clock, options.keys, options.speed.value_or(host::Pace{})},
      WindowOf(options), std::move(speaker));
  // In the window the run is the user's, so a recording that fails stops alone, and says so in the
  // title as well as on standard error.
  if (!outputs.Watch(options, *machine, [&machine](const std::string& failure) {
        machine->ShowInTitle("the recording stopped: " + failure);
      })) {
    return 1;
  }
  // So does the audio file.
  bool audioFailureSaid = false;
  audio.SetOnFailure([&outputs, &machine, &audioFailureSaid](const std::string& failure) {
    outputs.Fail("cannot write the audio", failure);
    audioFailureSaid = true;
    machine->ShowInTitle("the audio file stopped: " + failure);
  });
  if (machine::SoundSink* recorded = outputs.recordingSound(); recorded && recordingSpeaker) {
    recordingSpeaker->AddSink(recorded);
  }
  if (recordingSpeaker) machine->AddObserver(recordingSpeaker);
  Program program(*machine, outputs.printer());
  // The signals stay caught until every file is whole, so that more of them (a burst of Ctrl+C)
  // cannot end the program halfway through its files. Once the program has ended, a signal only
  // cuts short a wait on a FIFO that nothing reads.
  host::SignalWatch signals = host::WatchRunSignals(*machine);
  const int exitCode = machine->Run([&program] { return program.Run(); });
  signals.InterruptWaits();
  // Saves the window as the user left it, for the next start.
  if (const auto& state = machine->windowState();
      state && !options.settingsPath.empty() && !options.settingsBroken) {
    std::string error;
    if (!SaveWindowSettings(options.settingsPath,
                            {state->scale, state->fullscreen, options.scaling}, error)) {
      host::ReportFailure("cannot save the window's settings", error);
    }
  }
  // The program's end silenced the speaker, which rendered the sound's tail.
  if (audio.IsOpen() && !audio.Close() && !audioFailureSaid) {
    outputs.Fail("cannot write the audio", audio.error());
  }
  const int finished = outputs.Finish(exitCode, *machine, program);
  // Every file is whole now; a signal after this ends nothing and changes no exit code.
  host::SignalWatch::HoldSignals();
  return finished;
}

}  // namespace veldrim::app
