/*
 * Moves an emulated clock forward by turns and by the tone engine's waits, and renders for the
 * sinks the sound known by then. Both routes go through MoveTo, so time, tones and frames advance
 * together. Silence clears the engine once, renders the tail and makes later tone requests do
 * nothing.
 */
#include "host/virtual_speaker.h"

#include <algorithm>

namespace veldrim::host {

VirtualSpeaker::VirtualSpeaker(int turnsPerSecond, bool mute)
    : turnsPerSecond_(turnsPerSecond),
      mute_(mute),
      countsPerTurn_(machine::kTimerHz / turnsPerSecond),
      remainderPerTurn_(machine::kTimerHz % turnsPerSecond) {}

void VirtualSpeaker::AddSink(machine::SoundSink* sink) {
  if (!synth_) {
    machine::SpeakerSynth::Settings settings;
    if (mute_) settings.amplitude = 0;
    synth_ = std::make_unique<machine::SpeakerSynth>(settings);
    engine_.SetListener(synth_.get());
  }
  sinks_.push_back(sink);
}

void VirtualSpeaker::Sound(const machine::ToneRequest& tone, const runtime::BreakCheck& check) {
  if (silenced_) return;
  engine_.Sound(tone, check, clock_);
}

void VirtualSpeaker::Silence() {
  if (silenced_) return;
  silenced_ = true;
  engine_.Clear();
  if (!synth_) return;
  RenderKnown(synth_->FramesKnownBy(nowCounts_) + machine::SpeakerSynth::kHalfTaps + kTailFrames);
}

void VirtualSpeaker::AdvanceTurn() {
  std::int64_t counts = nowCounts_ + countsPerTurn_;
  // Carries the fraction of a count: at 1000 turns a second with a remainder of 400, the third
  // turn reaches 1200, adds one count and keeps 200.
  turnRemainder_ += remainderPerTurn_;
  if (turnRemainder_ >= turnsPerSecond_) {
    turnRemainder_ -= turnsPerSecond_;
    ++counts;
  }
  MoveTo(counts);
}

void VirtualSpeaker::VirtualClock::Pause(std::int64_t untilCounts,
                                         const runtime::BreakCheck& check) {
  // The wait names a whole count to end on, so the fraction carried from earlier turns is dropped.
  speaker_.turnRemainder_ = 0;
  speaker_.MoveTo(untilCounts);
  check();
}

void VirtualSpeaker::MoveTo(std::int64_t counts) {
  nowCounts_ = std::max(nowCounts_, counts);
  // The engine goes first, so that its changes reach the synth before the frames are rendered.
  engine_.AdvanceTo(nowCounts_);
  if (synth_) RenderKnown(synth_->FramesKnownBy(nowCounts_));
}

void VirtualSpeaker::RenderKnown(std::size_t frames) {
  std::int16_t samples[1024];
  while (frames > 0) {
    const std::size_t n = std::min(frames, std::size(samples));
    synth_->Render(std::span(samples, n));
    for (machine::SoundSink* sink : sinks_) {
      sink->OnSamples(std::span<const std::int16_t>(samples, n));
    }
    frames -= n;
  }
}

}  // namespace veldrim::host
