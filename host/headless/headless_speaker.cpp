#include "host/headless/headless_speaker.h"

#include <exception>
#include <utility>

namespace veldrim::host {

HeadlessSpeaker::HeadlessSpeaker(Settings settings)
    : speaker_(settings.turnsPerSecond, settings.mute) {
  if (settings.audioFile.IsPrepared()) {
    wav_.Open(std::move(settings.audioFile), machine::kSampleRateHz);
  } else if (!settings.audioPath.empty()) {
    wav_.Open(settings.audioPath, machine::kSampleRateHz);
  } else {
    return;
  }
  speaker_.AddSink(&wav_);
}

HeadlessSpeaker::~HeadlessSpeaker() {
  // Unwound by a failure, the sound is not finished: the audio file is given up, not completed.
  if (std::uncaught_exceptions() == 0) Silence();
}

void HeadlessSpeaker::Silence() {
  speaker_.Silence();
  if (wav_.IsOpen()) wav_.Close();
}

}  // namespace veldrim::host
