// The speaker's costs: the tone engine per request and per turn, the renderer per device buffer,
// and how much of a long tone's audible energy is folded-back harmonics, naive and band-limited;
// and the delay from a request to its first sample on SDL's disk device.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>
#include <vector>

#include "capture/wav_writer.h"
#include "host/sdl_sound/sdl_speaker.h"
#include "host/virtual_speaker.h"
#include "machine/speaker/speaker_synth.h"
#include "machine/speaker/tone_engine.h"

namespace {

using namespace veldrim::machine;
using namespace veldrim::host;

const ToneRequest kClick = MakeToneRequest(4000, 0.03f);
veldrim::runtime::RequestWord noRequests{0};
const veldrim::runtime::BreakCheck kNoCheck{noRequests, [](void*) {}, nullptr};

// A headless turn with no click, and with a click every turn (faster than clicks play, so most
// requests wait on virtual time), with and without an audio file.
void BM_HeadlessTurn(benchmark::State& state) {
  const bool click = state.range(0) != 0;
  const bool audio = state.range(1) != 0;
  VirtualSpeaker speaker;
  veldrim::capture::WavWriter wav;
  if (audio && wav.Open("/dev/null", kSampleRateHz)) speaker.AddSink(&wav);
  for (auto _ : state) {
    if (click) speaker.Sound(kClick, kNoCheck);
    speaker.AdvanceTurn();
  }
  benchmark::DoNotOptimize(speaker.clicksSounded());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessTurn)->ArgNames({"click", "audio"})->ArgsProduct({{0, 1}, {0, 1}});

// The engine alone: one request and one unit of play.
void BM_EngineRequest(benchmark::State& state) {
  ToneEngine engine;
  std::int64_t now = 0;
  for (auto _ : state) {
    now += kUnitTimerCounts;
    engine.AdvanceTo(now);
    if (!engine.MustWait()) engine.Enqueue(kClick);
  }
  benchmark::DoNotOptimize(engine.soundedTones());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineRequest);

// One device buffer, as the SDL callback renders it, with a click requested every buffer.
void BM_RenderBuffer(benchmark::State& state) {
  const auto frames = static_cast<std::size_t>(state.range(0));
  SpeakerSynth synth;
  ToneEngine engine(&synth);
  std::vector<std::int16_t> buffer(frames);
  for (auto _ : state) {
    if (!engine.MustWait()) engine.Enqueue(kClick);
    engine.AdvanceTo(synth.KnownCountsFor(frames));
    synth.Render(std::span(buffer));
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderBuffer)->Arg(240)->Arg(480);

void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const auto w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Fits the tone's own harmonics below half the sample rate (with a constant) by least squares;
// what they leave is folded-back energy. Returns the share of the energy below 20 kHz that lies
// in it.
double FoldedShare(const std::vector<float>& x, double f0) {
  std::vector<double> freqs;
  for (int k = 1; k * f0 < kSampleRateHz / 2.0; k += 2) freqs.push_back(k * f0);
  const std::size_t m = 2 * freqs.size() + 1, n = x.size();
  auto basis = [&](std::size_t j, std::size_t i) {
    if (j == 0) return 1.0;
    const double phase =
        2 * std::numbers::pi * freqs[(j - 1) / 2] * static_cast<double>(i) / kSampleRateHz;
    return (j % 2) ? std::cos(phase) : std::sin(phase);
  };
  std::vector<double> a(m * (m + 1), 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<double> b(m);
    for (std::size_t j = 0; j < m; ++j) b[j] = basis(j, i);
    for (std::size_t r = 0; r < m; ++r) {
      for (std::size_t c = 0; c < m; ++c) a[r * (m + 1) + c] += b[r] * b[c];
      a[r * (m + 1) + m] += b[r] * x[i];
    }
  }
  for (std::size_t p = 0; p < m; ++p) {  // Gauss-Jordan; the system is well conditioned
    for (std::size_t r = 0; r < m; ++r) {
      if (r == p) continue;
      const double f = a[r * (m + 1) + p] / a[p * (m + 1) + p];
      for (std::size_t c = p; c <= m; ++c) a[r * (m + 1) + c] -= f * a[p * (m + 1) + c];
    }
  }
  std::vector<std::complex<double>> residue(n);
  double harmonicBelow20k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double fit = 0;
    double harmonic = 0;
    for (std::size_t j = 0; j < m; ++j) {
      const double term = a[j * (m + 1) + m] / a[j * (m + 1) + j] * basis(j, i);
      fit += term;
      if (j > 0 && freqs[(j - 1) / 2] < 20000) harmonic += term;
    }
    harmonicBelow20k += harmonic * harmonic;
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
    residue[i] = (x[i] - fit) * w;
  }
  Fft(residue);
  double below = 0, all = 0;
  for (std::size_t k = 0; k <= n / 2; ++k) {
    const double hz = static_cast<double>(k) * kSampleRateHz / static_cast<double>(n);
    const double e = std::norm(residue[k]);
    all += e;
    if (hz > 20 && hz < 20000) below += e;
  }
  double residueEnergy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double fit = 0;
    for (std::size_t j = 0; j < m; ++j)
      fit += a[j * (m + 1) + m] / a[j * (m + 1) + j] * basis(j, i);
    residueEnergy += (x[i] - fit) * (x[i] - fit);
  }
  const double folded = all > 0 ? residueEnergy * below / all : 0;
  return folded / (folded + harmonicBelow20k);
}

// A long 4004 Hz tone; the counter is the share of its energy below 20 kHz that is folded back.
void BM_LongTone(benchmark::State& state) {
  SpeakerSynth::Settings settings;
  settings.bandLimited = state.range(0) != 0;
  constexpr std::size_t kFrames = 1 << 16;
  std::vector<float> tone(kFrames);
  for (auto _ : state) {
    state.PauseTiming();
    SpeakerSynth synth(settings);
    ToneEngine engine(&synth);
    engine.Enqueue({1 << 20, 298});
    std::vector<float> lead(4800);  // past the tone's start
    engine.AdvanceTo(synth.KnownCountsFor(lead.size() + tone.size()));
    state.ResumeTiming();
    synth.Render(std::span(lead));
    synth.Render(std::span(tone));
    benchmark::DoNotOptimize(tone.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFrames));
  const double share = FoldedShare(tone, static_cast<double>(kTimerHz) / 298);
  state.counters["folded_share"] = share;
  state.counters["folded_dB"] = 10 * std::log10(share);
}
BENCHMARK(BM_LongTone)->ArgName("band_limited")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From a request to its first sample on SDL's disk device: the time until the callback that
// renders the click has run, plus the click's place in that buffer. A real device then adds its
// own output latency (the buffers it holds) on top.
void BM_DiskDeviceLatency(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string path =
      (std::filesystem::temp_directory_path() / "veldrim_sound_bench.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  std::vector<double> latencies;
  for (auto _ : state) {
    SdlSpeaker speaker({.bufferMs = static_cast<double>(state.range(0))});
    if (!speaker.HasDevice()) {
      state.SkipWithError(speaker.deviceProblem().c_str());
      return;
    }
    struct Poll {
      Clock::time_point at;
      std::int64_t frames = 0;
    };
    std::vector<Poll> polls;
    std::vector<Clock::time_point> asked;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (int i = 0; i < 30; ++i) {
      asked.push_back(Clock::now());
      speaker.Sound(kClick, kNoCheck);
      // Watch the device take buffers until the next click, at an uneven spacing.
      const auto until = Clock::now() + std::chrono::microseconds(15000 + 731 * i);
      while (Clock::now() < until) {
        polls.push_back({Clock::now(), speaker.renderedFrames()});
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    }
    speaker.Silence();
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // Each click starts where the stream first rises past half the click's level.
    const double half = 0.5 * SpeakerSynth::Settings{}.amplitude * 32767;
    std::size_t click = 0;
    for (std::size_t i = 0; i < samples.size() && click < asked.size(); ++i) {
      if (std::abs(samples[i]) <= half) continue;
      const auto frame = static_cast<std::int64_t>(i);
      // The first poll that saw the frame given to the device, and the buffer's first frame.
      for (std::size_t p = 1; p < polls.size(); ++p) {
        if (polls[p].frames > frame && polls[p - 1].frames <= frame) {
          const double renderedMs =
              std::chrono::duration<double, std::milli>(polls[p].at - asked[click]).count();
          latencies.push_back(renderedMs + static_cast<double>(frame - polls[p - 1].frames) *
                                               1000.0 / kSampleRateHz);
          break;
        }
      }
      ++click;
      i += 480;
    }
  }
  std::filesystem::remove(path);
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["latency_min_ms"] = latencies.front();
  state.counters["latency_median_ms"] = latencies[latencies.size() / 2];
  state.counters["latency_max_ms"] = latencies.back();
}
BENCHMARK(BM_DiskDeviceLatency)
    ->ArgName("buffer_ms")
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
