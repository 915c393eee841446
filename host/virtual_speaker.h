#pragma once
// The speaker on the emulated time of the turns, rendered into sound sinks.
// Every turn of the program costs one turn's time at the nominal speed. A request that must wait
// moves the time straight to the moment the queue has room, so that nothing here waits for real.
// The same tone requests give the same sound on every machine, whatever its sound device does. A
// machine moves it on as the hook of the turn's clock stage.

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/sound_sink.h"
#include "machine/speaker.h"
#include "machine/speaker/speaker_synth.h"
#include "machine/speaker/tone_engine.h"
#include "machine/speed.h"
#include "machine/turn_hook.h"

namespace veldrim::host {

class VirtualSpeaker final : public machine::Speaker, public machine::TurnHook {
 public:
  // After the last change the sound runs on this long, so that the last click and the DC block
  // settle.
  static constexpr int kTailFrames = machine::kSampleRateHz / 50;

  // `mute` renders silence of the same length.
  explicit VirtualSpeaker(int turnsPerSecond = machine::kDefaultTurnsPerSecond, bool mute = false);

  // Adds a listener to the sound, before the first turn. Without any, nothing is rendered.
  void AddSink(machine::SoundSink* sink);

  void Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) override;
  // Stops the tones and renders out the rest of the sound with its tail.
  void Silence() override;

  // One turn of the program has passed.
  void AdvanceTurn();
  void BeforeKeyPoll(std::int64_t, machine::KeyboardState&) override { AdvanceTurn(); }

  std::int64_t nowCounts() const { return nowCounts_; }
  // The number of tones (clicks) that began to sound.
  std::int64_t clicksSounded() const { return engine_.soundedTones(); }

 private:
  class VirtualClock final : public machine::ToneClock {
   public:
    explicit VirtualClock(VirtualSpeaker& speaker) : speaker_(speaker) {}
    std::int64_t NowCounts() override { return speaker_.nowCounts_; }
    void Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) override;

   private:
    VirtualSpeaker& speaker_;
  };

  void MoveTo(std::int64_t counts);
  void RenderKnown(std::size_t frames);

  int turnsPerSecond_;
  bool mute_;
  std::unique_ptr<machine::SpeakerSynth> synth_;  // only once a sink listens
  std::vector<machine::SoundSink*> sinks_;
  machine::ToneEngine engine_;
  VirtualClock clock_{*this};
  // A turn's time in timer counts: whole counts, and the rest in 1/turnsPerSecond of a count.
  std::int64_t countsPerTurn_;
  std::int64_t remainderPerTurn_;
  std::int64_t nowCounts_ = 0;
  std::int64_t turnRemainder_ = 0;  // in 1/turnsPerSecond of a count
  bool silenced_ = false;
};

}  // namespace veldrim::host
