#pragma once
// The headless machine's speaker, on virtual and reproducible time.
// It is the speaker on the turns' emulated time (host::VirtualSpeaker), moved on once a turn. On
// request, it writes what it played as a WAV file, rendered as the sound device's speaker renders
// it, and hands the same sound to a recording.

#include <cstdint>
#include <functional>
#include <string>

#include "capture/wav_writer.h"
#include "host/virtual_speaker.h"
#include "machine/sound_sink.h"
#include "machine/speaker.h"
#include "machine/speed.h"
#include "machine/turn_hook.h"

namespace veldrim::host {

class HeadlessSpeaker final : public machine::Speaker, public machine::TurnHook {
 public:
  struct Settings {
    std::string audioPath;          // empty for no file, unless audioFile is prepared
    capture::OutputFile audioFile;  // the file prepared before the run, in place of audioPath
    bool mute = false;              // the file then holds silence of the same length
    int turnsPerSecond = machine::kDefaultTurnsPerSecond;
  };

  explicit HeadlessSpeaker(Settings settings);
  HeadlessSpeaker() : HeadlessSpeaker(Settings{}) {}
  ~HeadlessSpeaker() override;

  // Hands the sound to another listener as well, such as a recording, before the first turn.
  void AddSink(machine::SoundSink* sink) { speaker_.AddSink(sink); }

  void Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) override {
    speaker_.Sound(tone, check);
  }
  // Stops the tones, writes out the rest of the sound and closes the file.
  void Silence() override;

  // One turn of the program has passed; the machine calls this once a turn.
  void AdvanceTurn() { speaker_.AdvanceTurn(); }
  void BeforeKeyPoll(std::int64_t, machine::KeyboardState&) override { AdvanceTurn(); }

  std::int64_t nowCounts() const { return speaker_.nowCounts(); }
  // The number of tones (clicks) that began to sound.
  std::int64_t clicksSounded() const { return speaker_.clicksSounded(); }
  // Calls `onFailure` at once when a write of the audio file fails (WavWriter::SetOnFailure).
  void SetOnAudioFailure(std::function<void(const std::string&)> onFailure) {
    wav_.SetOnFailure(std::move(onFailure));
  }
  // The first failure of the audio file, "" when none.
  const std::string& audioError() const { return wav_.error(); }

 private:
  VirtualSpeaker speaker_;
  capture::WavWriter wav_;
};

}  // namespace veldrim::host
