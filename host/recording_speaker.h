#pragma once
// A speaker that plays on another and renders the same tones on the turns' time for a recording.

#include <cstdint>
#include <memory>

#include "host/virtual_speaker.h"
#include "machine/sound_sink.h"
#include "machine/speaker.h"
#include "machine/turn_observer.h"

namespace veldrim::host {

// Every request goes to the speaker that is heard, such as the sound device's, and to a speaker
// on the emulated time of the turns, whose sound goes to the recording. So the recording's sound is
// the headless machine's, the same whatever the device does, has or lacks. The machine moves the
// copy on once a turn, as a watcher of the run.
class RecordingSpeaker final : public machine::Speaker, public machine::TurnObserver {
 public:
  RecordingSpeaker(std::unique_ptr<machine::Speaker> heard, int turnsPerSecond, bool mute)
      : heard_(std::move(heard)), copy_(turnsPerSecond, mute) {}

  // Hands the copy's sound to the recording, before the first turn.
  void AddSink(machine::SoundSink* sink) { copy_.AddSink(sink); }
  machine::Speaker& heard() { return *heard_; }

  void Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) override {
    heard_->Sound(tone, check);
    copy_.Sound(tone, check);
  }
  void Silence() override {
    heard_->Silence();
    copy_.Silence();
  }

  void OnTurn(std::int64_t, const machine::Screen&) override { copy_.AdvanceTurn(); }
  void OnEnd(const machine::Picture&) override {}
  bool WatchesScreen() const override { return false; }

 private:
  std::unique_ptr<machine::Speaker> heard_;
  VirtualSpeaker copy_;
};

}  // namespace veldrim::host
