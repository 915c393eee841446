// The cost of a recording's frame in each format, at the screen's size and at the format's own
// enlargement, over the frames of a real run; its sound is fed alongside, a frame's worth at a
// time. The whole runs per format are bench/recording_bench.sh.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "capture/recorder.h"
#include "host/fd_console.h"
#include "host/headless/headless_machine.h"
#include "machine/speed.h"

namespace {

using namespace veldrim;

// Keeps the screen at the turns where a recording at the nominal speed takes its frames.
class FrameKeeper final : public machine::TurnObserver {
 public:
  explicit FrameKeeper(std::vector<machine::Picture>& frames) : frames_(frames) {}
  void OnTurn(std::int64_t turn, const machine::Screen& screen) override {
    if (schedule_.DueAt(turn) == 0 || frames_.size() >= kFrames) return;
    frames_.emplace_back();
    screen.CopyTo(frames_.back());
  }
  void OnEnd(const machine::Picture&) override {}
  static constexpr std::size_t kFrames = 250;  // five seconds of the animation

 private:
  std::vector<machine::Picture>& frames_;
  capture::FrameSchedule schedule_{machine::kDefaultTurnsPerSecond};
};

// The frames of the first five seconds of a run.
const std::vector<machine::Picture>& RunFrames() {
  static const std::vector<machine::Picture> frames = [] {
    std::vector<machine::Picture> kept;
    kept.reserve(FrameKeeper::kFrames);
    FrameKeeper keeper(kept);
    host::KeyScript script;
    std::string error;
    host::ParseKeyScript("10000:space", script, error);
    host::HeadlessMachine machine(
        std::make_unique<host::FdConsole>(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY)),
        host::RunSettings{machine::TimeOfDay{12, 34, 56, 37}, script});
    machine.AddObserver(&keeper);
    app::Program(machine, nullptr).Run();
    return kept;
  }();
  return frames;
}

void BM_RecordingFrame(benchmark::State& state) {
  const auto format = static_cast<capture::RecordingFormat>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  const std::vector<machine::Picture>& frames = RunFrames();
  const std::string path = "/tmp/veldrim-bench-" + std::to_string(getpid()) + ".out";
  capture::OutputFile file(path);
  std::string error;
  if (!file.Prepare(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  capture::RecorderSettings settings{format, 2000, scale, {}, {}};
  std::unique_ptr<capture::Recorder> recorder =
      capture::StartRecording(std::move(file), settings, error);
  if (!recorder) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::vector<std::int16_t> silence(960);
  std::size_t i = 0;
  for (auto _ : state) {
    const machine::Picture& frame = frames[i++ % frames.size()];
    if (machine::SoundSink* sound = recorder->sound()) sound->OnSamples(silence);
    recorder->AddFrame(frame);
  }
  recorder->Close();
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(recorder->error());
  unlink(path.c_str());
}
// Formats: 0 GIF, 1 MP4, 2 WebM, 3 Matroska; at 640x480 and at 2x for the lossy ones.
BENCHMARK(BM_RecordingFrame)
    ->ArgNames({"format", "scale"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
