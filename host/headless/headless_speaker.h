#pragma once
// The headless machine's speaker, on virtual and reproducible time.
// Every turn of the program costs one turn's time at the nominal speed. A request that must wait
// moves the time straight to the moment the queue has room. On request, the speaker writes what it
// played as a WAV file, rendered as the sound device's speaker renders it.

#include <cstdint>
#include <memory>
#include <string>

#include "capture/wav_writer.h"
#include "machine/speaker.h"
#include "machine/speaker/speaker_synth.h"
#include "machine/speaker/tone_engine.h"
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

  void Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) override;
  // Stops the tones, writes out the rest of the sound and closes the file.
  void Silence() override;

  // One turn of the program has passed; the machine calls this once a turn.
  void AdvanceTurn();
  void BeforeKeyPoll(std::int64_t, machine::KeyboardState&) override { AdvanceTurn(); }

  std::int64_t nowCounts() const { return nowCounts_; }
  // The number of tones (clicks) that began to sound.
  std::int64_t clicksSounded() const { return engine_.soundedTones(); }
  // The first failure of the audio file, "" when none.
  const std::string& audioError() const { return wav_.error(); }

 private:
  class VirtualClock final : public machine::ToneClock {
   public:
    explicit VirtualClock(HeadlessSpeaker& speaker) : speaker_(speaker) {}
    std::int64_t NowCounts() override { return speaker_.nowCounts_; }
    void Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) override;

   private:
    HeadlessSpeaker& speaker_;
  };

  void MoveTo(std::int64_t counts);
  void WriteKnown(std::size_t frames);

  Settings settings_;
  std::unique_ptr<machine::SpeakerSynth> synth_;  // only when writing a file
  machine::ToneEngine engine_;
  VirtualClock clock_{*this};
  capture::WavWriter wav_;
  // A turn's time in timer counts: whole counts, and the rest in 1/turnsPerSecond of a count.
  std::int64_t countsPerTurn_;
  std::int64_t remainderPerTurn_;
  std::int64_t nowCounts_ = 0;
  std::int64_t turnRemainder_ = 0;  // in 1/turnsPerSecond of a count
  bool silenced_ = false;
};

}  // namespace veldrim::host
