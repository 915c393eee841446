#include "host/sdl_sound/sdl_speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/support/doubles.h"
#include "tests/support/synth_click_meter.h"

namespace veldrim::host {
namespace {

using namespace std::chrono_literals;

const machine::ToneRequest kClick = machine::MakeToneRequest(4000, 0.03f);
const double kClickMs = 1000.0 * machine::kUnitTimerCounts / machine::kTimerHz;

// Waits until the device has been given `frames` samples in all, for at most 10 s. On a busy
// machine the callbacks come late, and what a test needs is the device's time to have passed.
void AwaitRendered(const SdlSpeaker& speaker, std::int64_t frames) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (speaker.renderedFrames() < frames) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "the device was given " << speaker.renderedFrames() << " of " << frames << " samples";
    std::this_thread::sleep_for(1ms);
  }
}

constexpr std::int64_t kFramesPerMs = 48;

// SDL's disk driver: the device's output goes to a file of raw samples, in real time.
class DiskDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             (std::string("veldrim_sdl_") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw"))
                .string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove(path_); }

  std::vector<float> Played() const {
    std::ifstream in(path_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);  // the format asked for
    return testing::ToFloat(samples);
  }

  std::string path_;
};

TEST_F(DiskDevice, PlaysEachClickAtItsPitchAndLength) {
  SdlSpeaker speaker({.bufferMs = 5});
  ASSERT_TRUE(speaker.HasDevice()) << speaker.deviceProblem();
  EXPECT_EQ(speaker.bufferFrames(), 240);
  testing::CountingCheck checks;
  // 30 ms of the device's time after each click keeps them apart however late its callbacks are.
  for (int click = 0; click < 5; ++click) {
    const std::int64_t before = speaker.renderedFrames();
    speaker.Sound(kClick, checks.check);
    AwaitRendered(speaker, before + 30 * kFramesPerMs);
  }
  AwaitRendered(speaker, speaker.renderedFrames() + 30 * kFramesPerMs);
  speaker.Silence();
  EXPECT_EQ(checks.calls, 0);
  EXPECT_EQ(speaker.clicksSounded(), 5);

  const auto clicks =
      testing::MeasureTones(Played(), machine::SpeakerSynth::Settings{}.amplitude, 48000);
  ASSERT_EQ(clicks.size(), 5u);
  for (const auto& click : clicks) {
    EXPECT_NEAR(click.frequencyHz, 4004, 40);
    EXPECT_NEAR(click.DurationMs(48000), kClickMs, 0.1);
  }
}

TEST_F(DiskDevice, ABurstWaitsOnTheDeviceClockAndPlaysBackToBack) {
  // The device plays in real time beside the test: a test thread that loses the processor for
  // longer than the queue lasts lets it run dry between two clicks, and the burst then plays in two
  // pieces. Nothing is lost then, and the burst is tried again; one whole try must come out whole.
  bool whole = false;
  for (int attempt = 0; attempt < 5 && !whole; ++attempt) {
    SCOPED_TRACE(attempt);
    SdlSpeaker speaker({.bufferMs = 2});
    ASSERT_TRUE(speaker.HasDevice()) << speaker.deviceProblem();
    testing::CountingCheck checks;
    for (int click = 0; click < 6; ++click) speaker.Sound(kClick, checks.check);
    AwaitRendered(speaker, speaker.renderedFrames() + 40 * kFramesPerMs);
    speaker.Silence();
    EXPECT_EQ(speaker.clicksSounded(), 6);

    const auto tones =
        testing::MeasureTones(Played(), machine::SpeakerSynth::Settings{}.amplitude, 48000);
    double totalMs = 0;
    for (const auto& tone : tones) {
      totalMs += tone.DurationMs(48000);
      EXPECT_NEAR(tone.frequencyHz, 4004, 40);
    }
    EXPECT_NEAR(totalMs, 6 * kClickMs, 0.1 * static_cast<double>(tones.size()));
    if (tones.size() == 1) {
      whole = true;
      EXPECT_GE(checks.calls, 1);  // the fourth and later waited, checking meanwhile
    }
  }
  EXPECT_TRUE(whole) << "every try of the burst played in pieces";
}

TEST_F(DiskDevice, SilenceStopsTheQueueAndGivesTheDeviceBack) {
  SdlSpeaker speaker({.bufferMs = 5});
  ASSERT_TRUE(speaker.HasDevice()) << speaker.deviceProblem();
  testing::CountingCheck checks;
  const std::int64_t before = speaker.renderedFrames();
  speaker.Sound({60000, 298}, checks.check);  // far longer than the test
  AwaitRendered(speaker, before + 20 * kFramesPerMs);
  speaker.Silence();
  EXPECT_FALSE(speaker.HasDevice());
  const std::vector<float> played = Played();
  ASSERT_GT(played.size(), 480u);
  // It ends in silence, so closing the device does not pop.
  for (std::size_t i = played.size() - 48; i < played.size(); ++i) {
    EXPECT_LT(std::fabs(played[i]), 0.01f) << i;
  }
  // A second speaker can open the device again.
  SdlSpeaker again({.bufferMs = 5});
  EXPECT_TRUE(again.HasDevice()) << again.deviceProblem();
}

TEST(SdlSpeaker, WithoutADeviceTheQueueDrainsOnRealTime) {
  struct Case {
    const char* name;
    const char* driver;
    bool mute;
    bool problem;
  } const cases[] = {
      {"muted", "disk", true, false},
      {"no such driver", "no-such-driver", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-dir/never.raw", 1);
    SdlSpeaker speaker({.mute = c.mute});
    EXPECT_FALSE(speaker.HasDevice());
    EXPECT_EQ(speaker.deviceProblem().empty(), !c.problem) << speaker.deviceProblem();
    testing::CountingCheck checks;
    const auto start = std::chrono::steady_clock::now();
    for (int click = 0; click < 6; ++click) speaker.Sound(kClick, checks.check);
    // Three clicks had to play before the sixth could be queued.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * 1ms);
    EXPECT_GE(checks.calls, 1);
    std::this_thread::sleep_for(20ms);
    testing::CountingCheck idle;
    speaker.Sound(kClick, idle.check);      // moves the queue on to now
    EXPECT_GE(speaker.clicksSounded(), 6);  // the seventh begins at the next unit
    EXPECT_LE(speaker.clicksSounded(), 7);
    speaker.Silence();
  }
}

}  // namespace
}  // namespace veldrim::host
