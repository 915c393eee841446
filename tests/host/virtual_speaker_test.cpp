#include "host/virtual_speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "capture/wav_writer.h"

#include "tests/support/doubles.h"
#include "tests/support/files.h"
#include "tests/support/synth_click_meter.h"
#include "tests/support/wav_test_file.h"

namespace veldrim::host {
namespace {

const machine::ToneRequest kClick = machine::MakeToneRequest(4000, 0.03f);

using testing::TempPath;

// The speaker with an audio file as its sink, as a headless run with --audio has it.
struct SpeakerToFile {
  explicit SpeakerToFile(const std::string& path, bool mute = false)
      : speaker(machine::kDefaultTurnsPerSecond, mute) {
    if (wav.Open(path, machine::kSampleRateHz)) speaker.AddSink(&wav);
  }
  // Ends the sound, as the program's end does, and puts the file in place.
  void Finish() {
    speaker.Silence();
    if (wav.IsOpen()) wav.Close();
  }
  VirtualSpeaker speaker;
  capture::WavWriter wav;
};

// Eight clicks, each followed by twelve turns (6 ms of virtual time), then the end.
void ClickRun(VirtualSpeaker& speaker) {
  testing::CountingCheck checks;
  for (int click = 0; click < 8; ++click) {
    speaker.Sound(kClick, checks.check);
    for (int turn = 0; turn < 12; ++turn) speaker.AdvanceTurn();
  }
  speaker.Silence();
  EXPECT_EQ(checks.calls, 0);
}

TEST(VirtualSpeaker, TheAudioFileHoldsEveryClickAtItsPitchAndLength) {
  const std::string path = TempPath("veldrim_headless_clicks.wav");
  SpeakerToFile run(path);
  ClickRun(run.speaker);
  run.Finish();
  EXPECT_EQ(run.speaker.clicksSounded(), 8);
  EXPECT_EQ(run.wav.error(), "");

  const testing::WavContents wav = testing::ReadWav(path);
  ASSERT_TRUE(wav.valid);
  EXPECT_EQ(wav.rateHz, 48000u);
  // The whole run (96 turns of 1/2000 s) and a short tail.
  const double runFrames = 96 * 48000.0 / 2000;
  EXPECT_NEAR(static_cast<double>(wav.samples.size()),
              runFrames + machine::SpeakerSynth::kHalfTaps + 960, 2);

  const std::vector<float> samples = testing::ToFloat(wav.samples);
  const auto clicks =
      testing::MeasureTones(samples, machine::SpeakerSynth::Settings{}.amplitude, 48000);
  ASSERT_EQ(clicks.size(), 8u);
  for (const auto& click : clicks) {
    EXPECT_NEAR(click.frequencyHz, 4004, 40);
    EXPECT_NEAR(click.DurationMs(48000), 1.72, 0.1);
  }
  std::filesystem::remove(path);
}

TEST(VirtualSpeaker, RunsAreReproducibleAndMuteKeepsTheLength) {
  const std::string first = TempPath("veldrim_headless_first.wav");
  const std::string second = TempPath("veldrim_headless_second.wav");
  const std::string muted = TempPath("veldrim_headless_muted.wav");
  {
    SpeakerToFile a(first);
    SpeakerToFile b(second);
    SpeakerToFile m(muted, true);
    for (SpeakerToFile* run : {&a, &b, &m}) {
      ClickRun(run->speaker);
      run->Finish();
    }
    EXPECT_EQ(m.speaker.clicksSounded(), 8);
  }
  const auto a = testing::ReadWav(first).samples;
  EXPECT_EQ(testing::ReadWav(second).samples, a);
  const auto m = testing::ReadWav(muted).samples;
  EXPECT_EQ(m.size(), a.size());
  EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](std::int16_t s) { return s == 0; }));
  for (const auto& path : {first, second, muted}) std::filesystem::remove(path);
}

TEST(VirtualSpeaker, TurnsAreNominalTimeAndAWaitJumpsToTheFreeQueue) {
  VirtualSpeaker speaker;
  for (int turn = 0; turn < machine::kDefaultTurnsPerSecond; ++turn) speaker.AdvanceTurn();
  EXPECT_EQ(speaker.nowCounts(), machine::kTimerHz);  // a second of turns is a second of timer

  // 1193180 is 2048 * 582 + 1244: the first click starts at the next unit, 804 counts on.
  const std::int64_t firstStart = 583 * 2048;
  testing::CountingCheck checks;
  for (int click = 0; click < 3; ++click) speaker.Sound(kClick, checks.check);
  EXPECT_EQ(speaker.nowCounts(), machine::kTimerHz);
  EXPECT_EQ(checks.calls, 0);
  speaker.Sound(kClick, checks.check);
  EXPECT_EQ(speaker.nowCounts(), firstStart + 2048);
  speaker.Sound(kClick, checks.check);
  EXPECT_EQ(speaker.nowCounts(), firstStart + 2 * 2048);
  EXPECT_GE(checks.calls, 2);
  EXPECT_EQ(speaker.clicksSounded(), 3);
  speaker.Silence();
  EXPECT_EQ(speaker.clicksSounded(), 3);  // the two still queued never sound
}

TEST(VirtualSpeaker, AnAudioFileThatCannotBeWrittenIsReportedOnceAndTheSoundGoesOn) {
  SpeakerToFile run("/nonexistent-dir/run.wav");
  ClickRun(run.speaker);
  run.Finish();
  EXPECT_EQ(run.wav.error(),
            "/nonexistent-dir/run.wav: cannot create it: No such file or directory");
  EXPECT_EQ(run.speaker.clicksSounded(), 8);
}

}  // namespace
}  // namespace veldrim::host
