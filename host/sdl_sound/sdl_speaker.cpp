#include "host/sdl_sound/sdl_speaker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <thread>

#include "host/os/module.h"

namespace veldrim::host {

namespace {

// A waiting request looks at the queue this often. That is short beside a unit (1.7 ms) and long
// beside the cost of a look.
constexpr auto kPauseStep = std::chrono::microseconds(200);

// The sound library that SDL loads on Linux writes every failure to find a sound card to standard
// error. A machine without one is normal here (the clicks then play silently), so the library's
// messages are turned off. SDL still reports the failure, which deviceProblem() keeps.
extern "C" void IgnoreSoundLibraryMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietSoundLibrary() {
  void* library = os::LoadLibraryIfThere("libasound.so.2");
  if (!library) return;  // not on this system: nothing to quiet
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  std::string missing;
  if (auto set = reinterpret_cast<SetHandler>(
          os::FindSymbol(library, "snd_lib_error_set_handler", missing))) {
    set(&IgnoreSoundLibraryMessage);
  }
  // The library stays loaded, so that the handler stays in place for SDL's own use of it.
}

}  // namespace

SdlSpeaker::SdlSpeaker(Settings settings) : engine_(&synth_) {
  if (settings.mute || !OpenDevice(settings.bufferMs)) engine_.SetListener(nullptr);
}

SdlSpeaker::~SdlSpeaker() {
  Silence();
}

bool SdlSpeaker::OpenDevice(double bufferMs) {
  QuietSoundLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    deviceProblem_ = SDL_GetError();
    return false;
  }
  audioInitialised_ = true;
  const double ms = std::clamp(bufferMs, kMinSoundBufferMs, kMaxSoundBufferMs);
  SDL_AudioSpec want{};
  want.freq = machine::kSampleRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(std::lround(ms * machine::kSampleRateHz / 1000.0));
  want.callback = &SdlSpeaker::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts the samples if the hardware wants another format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    deviceProblem_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInitialised_ = false;
    return false;
  }
  bufferFrames_ = have.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSpeaker::Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) {
  std::unique_lock lock(mutex_);
  if (silenced_) return;
  if (device_ != 0) {
    deviceClock_.lock = &lock;
    engine_.Sound(tone, check, deviceClock_);
  } else {
    engine_.Sound(tone, check, steadyClock_);
  }
}

void SdlSpeaker::Silence() {
  std::int64_t playedOutFrames = 0;
  {
    const std::lock_guard lock(mutex_);
    if (silenced_) return;
    silenced_ = true;
    engine_.Clear();
    // Close only once the fall to silence has gone to the device, so that the end does not pop.
    playedOutFrames =
        synth_.renderedFrames() + bufferFrames_ + 2 * machine::SpeakerSynth::kHalfTaps;
  }
  if (device_ != 0) {
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(50 + 3 * bufferFrames_ * 1000 / machine::kSampleRateHz);
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (synth_.renderedFrames() >= playedOutFrames) break;
      }
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (audioInitialised_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInitialised_ = false;
  }
}

std::int64_t SdlSpeaker::clicksSounded() const {
  const std::lock_guard lock(mutex_);
  return engine_.soundedTones();
}

std::int64_t SdlSpeaker::renderedFrames() const {
  const std::lock_guard lock(mutex_);
  return synth_.renderedFrames();
}

void SdlSpeaker::Callback(void* self, std::uint8_t* stream, int bytes) {
  static_cast<SdlSpeaker*>(self)->Fill(reinterpret_cast<std::int16_t*>(stream),
                                       bytes / static_cast<int>(sizeof(std::int16_t)));
}

void SdlSpeaker::Fill(std::int16_t* out, int frames) {
  const std::lock_guard lock(mutex_);
  const auto count = static_cast<std::size_t>(frames);
  engine_.AdvanceTo(synth_.KnownCountsFor(count));
  synth_.Render(std::span(out, count));
}

std::int64_t SdlSpeaker::DeviceClock::NowCounts() {
  return speaker_.engine_.nowCounts();
}

void SdlSpeaker::DeviceClock::Pause(std::int64_t, const runtime::BreakCheck& check) {
  // The callback moves the queue on meanwhile. The check may block (a pause) or throw, so it runs
  // without the lock.
  lock->unlock();
  std::this_thread::sleep_for(kPauseStep);
  check();
  lock->lock();
}

std::int64_t SdlSpeaker::SteadyClock::NowCounts() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start_);
  return elapsed.count() * machine::kTimerHz / 1000000;
}

void SdlSpeaker::SteadyClock::Pause(std::int64_t untilCounts, const runtime::BreakCheck& check) {
  const std::int64_t leftUs = (untilCounts - NowCounts()) * 1000000 / machine::kTimerHz + 1;
  std::this_thread::sleep_for(
      std::min<std::chrono::microseconds>(kPauseStep, std::chrono::microseconds(leftUs)));
  check();
}

}  // namespace veldrim::host
