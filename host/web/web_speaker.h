#pragma once
// The page's speaker, played through the browser's audio.
// It uses the desktop's tone engine and synthesiser. The page asks for samples as its audio clock
// runs on. Before the user has allowed sound, it asks on the browser's clock instead, and the
// samples are dropped. So the engine's time is the samples rendered, as on a sound device, and a
// full tone queue waits for the page to play it on.

#include <cstdint>
#include <span>
#include <vector>

#include "machine/speaker.h"
#include "machine/speaker/speaker_synth.h"
#include "machine/speaker/tone_engine.h"

namespace veldrim::host {

class WebSpeaker final : public machine::Speaker {
 public:
  WebSpeaker();

  void Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) override;
  // Stops the tones; the page plays the silence on.
  void Silence() override;

  // Renders the next samples for the page, mono at kSampleRateHz.
  std::span<const float> Render(int frames);
  std::int64_t renderedFrames() const { return synth_.renderedFrames(); }
  std::int64_t clicksSounded() const { return engine_.soundedTones(); }
  // Whether no tone sounds or waits, so that the page may stop asking for samples.
  bool IsQuiet() const {
    return !engine_.speaker().on && engine_.waitingTones() == 0 && engine_.unitsLeft() == 0;
  }

 private:
  // The page's clock. The engine's time is where the page's last render left it, and a request that
  // must wait lets the page play on.
  class PageClock final : public machine::ToneClock {
   public:
    explicit PageClock(WebSpeaker& speaker) : speaker_(speaker) {}
    std::int64_t NowCounts() override { return speaker_.engine_.nowCounts(); }
    void Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) override;

   private:
    WebSpeaker& speaker_;
  };

  machine::SpeakerSynth synth_;
  machine::ToneEngine engine_;
  PageClock clock_{*this};
  std::vector<float> samples_;
  bool silenced_ = false;
};

}  // namespace veldrim::host
