#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/program.h"
#include "host/fd_console.h"
#include "host/headless/headless_machine.h"
#include "host/host_machine.h"
#include "host/keyboard/key_script.h"
#include "machine/sound_sink.h"
#include "tests/support/doubles.h"

namespace veldrim::app {
namespace {

// Keeps every sample it is given.
struct KeptSound final : machine::SoundSink {
  void OnSamples(std::span<const std::int16_t> samples) override {
    kept.insert(kept.end(), samples.begin(), samples.end());
  }
  std::vector<std::int16_t> kept;
};

// A machine whose speaker is heard in real time, as the window's and the screensaver's are.
class HeardMachine final : public host::HostMachine {
 public:
  explicit HeardMachine(host::RunSettings settings)
      : HostMachine(std::make_unique<host::FdConsole>(open("/dev/null", O_RDONLY),
                                                      open("/dev/null", O_WRONLY)),
                    std::move(settings)) {
    SetSpeaker(heard);
  }
  testing::CountingSpeaker heard;

 protected:
  bool OpenDisplay() override { return true; }
  void RestoreDisplay() override {}
  bool WaitForKeyEvent(KeyWait) override { return false; }
};

host::RunSettings Settings(bool mute) {
  host::KeyScript keys;
  std::string error;
  EXPECT_TRUE(host::ParseKeyScript("6000:space", keys, error)) << error;
  return host::RunSettings{machine::TimeOfDay{1, 2, 3, 4}, keys, host::Pace::Max(), mute};
}

// Any sink takes the same sound whatever the speaker that is heard: the headless sound, sample for
// sample, with the tones still reaching the heard speaker, and two sinks the same samples.
TEST(SoundSinks, EveryMachinesSinksTakeTheHeadlessSound) {
  for (const bool mute : {false, true}) {
    host::HeadlessMachine headless(
        std::make_unique<host::FdConsole>(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY)),
        Settings(mute));
    KeptSound headlessSound;
    headless.AddSoundSink(&headlessSound);
    Program(headless, nullptr).Run();

    const auto heard = std::make_unique<HeardMachine>(Settings(mute));
    KeptSound first, second;
    heard->AddSoundSink(&first);
    heard->AddSoundSink(&second);
    Program(*heard, nullptr).Run();

    ASSERT_FALSE(headlessSound.kept.empty());
    EXPECT_EQ(first.kept, headlessSound.kept) << "mute " << mute;
    EXPECT_EQ(second.kept, first.kept);
    EXPECT_GT(heard->heard.requests, 0);
  }
}

}  // namespace
}  // namespace veldrim::app
