#pragma once
// A speaker that plays on another and renders the same tones on the turns' time for sound sinks.

#include "host/virtual_speaker.h"
#include "machine/speaker.h"

namespace veldrim::host {

// Every request goes to the speaker that is heard, such as the sound device's, and to a speaker on
// the emulated time of the turns, whose sound goes to the sinks (a recording, an audio file). So
// their sound is the headless machine's, the same whatever the device does, has or lacks.
class SoundCopy final : public machine::Speaker {
 public:
  SoundCopy(machine::Speaker& heard, int turnsPerSecond, bool mute)
      : heard_(heard), copy_(turnsPerSecond, mute) {}

  // The copy on the turns' time, which the sinks listen to and the machine moves on once a turn.
  VirtualSpeaker& onTurnsTime() { return copy_; }

  void Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) override {
    heard_.Sound(tone, check);
    copy_.Sound(tone, check);
  }
  void Silence() override {
    heard_.Silence();
    copy_.Silence();
  }

 private:
  machine::Speaker& heard_;
  VirtualSpeaker copy_;
};

}  // namespace veldrim::host
