#pragma once
// The speaker on a real sound device, for the window and the screensaver alike.
// The device's own sample clock is the timer. Each audio callback plays the tone queue on to the
// end of the buffer it fills, so a tone starts within one unit (plus the device's buffer) of its
// request. Without a device, or when muted, the queue drains on real time and nothing is heard.
// Either way the program's timing is the same.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "host/sound_buffer.h"
#include "machine/speaker.h"
#include "machine/speaker/speaker_synth.h"
#include "machine/speaker/tone_engine.h"

namespace veldrim::host {

class SdlSpeaker final : public machine::Speaker {
 public:
  struct Settings {
    bool mute = false;
    // The device's buffer; kept within kMinSoundBufferMs..kMaxSoundBufferMs.
    double bufferMs = kDefaultSoundBufferMs;
  };

  explicit SdlSpeaker(Settings settings);
  SdlSpeaker() : SdlSpeaker(Settings{}) {}
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) override;
  // Stops the tones, lets the device play out the last (silent) buffer and closes it.
  void Silence() override;

  // Whether a sound device is playing.
  bool HasDevice() const { return device_ != 0; }
  // Why no device is playing; "" when muted or open.
  const std::string& deviceProblem() const { return deviceProblem_; }
  int bufferFrames() const { return bufferFrames_; }
  std::int64_t clicksSounded() const;
  // Samples the device has been given so far.
  std::int64_t renderedFrames() const;

 private:
  // The device's clock. The engine's time is where the last callback left it.
  class DeviceClock final : public machine::ToneClock {
   public:
    explicit DeviceClock(SdlSpeaker& speaker) : speaker_(speaker) {}
    std::int64_t NowCounts() override;
    void Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) override;
    std::unique_lock<std::mutex>* lock = nullptr;  // held by Sound, let go while pausing

   private:
    SdlSpeaker& speaker_;
  };
  // Real time, used when there is no device.
  class SteadyClock final : public machine::ToneClock {
   public:
    std::int64_t NowCounts() override;
    void Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) override;

   private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  };

  static void Callback(void* self, std::uint8_t* stream, int bytes);
  void Fill(std::int16_t* out, int frames);
  bool OpenDevice(double bufferMs);

  machine::SpeakerSynth synth_;
  machine::ToneEngine engine_;
  mutable std::mutex mutex_;  // guards the engine and the synth between Sound and the callback
  DeviceClock deviceClock_{*this};
  SteadyClock steadyClock_;
  std::uint32_t device_ = 0;
  bool audioInitialised_ = false;
  bool silenced_ = false;
  int bufferFrames_ = 0;
  std::string deviceProblem_;
};

}  // namespace veldrim::host
