// Video recordings of whole headless runs, read back with FFmpeg's own tools as a player would:
// the streams each container holds, the lossless file's frames against screenshots, the lossy
// files' picture and colours, the sound in step with the frames, piped or not, the ways a
// recording fails; and in every format, the tags that say how to make the run again, and the same
// bytes from the same run.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "machine/palette.h"
#include "machine/screen.h"
#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/spawn.h"

namespace veldrim::capture {
namespace {

using testing::TempPath;

constexpr int kTurnsPerFrame = 40;  // at the nominal 2000 turns a second, 50 frames a second
constexpr int kSampleRate = 48000;
constexpr const char* kClock = "--clock 12:34:56.37";

// A path whose extension chooses the recording's format.
std::string VideoPath(const std::string& name, const std::string& extension) {
  return TempPath(name) + "." + extension;
}

// What a command writes on its standard output.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

// One stream as ffprobe finds it, its frames counted by decoding them.
struct Stream {
  std::map<std::string, std::string> fields;
  const std::string& operator[](const std::string& name) { return fields[name]; }
};

std::vector<Stream> Probe(const std::string& path) {
  std::vector<Stream> streams;
  std::istringstream lines(
      Output("ffprobe -v error -count_frames -show_entries "
             "stream=codec_type,codec_name,width,height,r_frame_rate,"
             "nb_read_frames -of compact=p=0 '" +
             path + "'"));
  for (std::string line; std::getline(lines, line);) {
    Stream stream;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '|');) {
      const std::size_t equals = field.find('=');
      if (equals != std::string::npos) {
        stream.fields[field.substr(0, equals)] = field.substr(equals + 1);
      }
    }
    streams.push_back(stream);
  }
  return streams;
}

// The decoded sound, 16-bit mono at 48 kHz.
std::vector<std::int16_t> DecodeSound(const std::string& path) {
  const std::string bytes =
      Output("ffmpeg -v error -i '" + path + "' -map 0:a -ac 1 -ar 48000 -f s16le -");
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The decoded frames numbered in `frames` (from 0), each as RGB bytes.
std::vector<std::string> DecodeFrames(const std::string& path, const std::vector<int>& frames,
                                      int width, int height) {
  std::string pick;
  for (int frame : frames)
    pick += (pick.empty() ? "" : "+") + ("eq(n\\," + std::to_string(frame)) + ")";
  const std::string bytes = Output("ffmpeg -v error -i '" + path + "' -map 0:v -vf \"select='" +
                                   pick + "'\" -vsync 0 -pix_fmt rgb24 -f rawvideo -");
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  std::vector<std::string> decoded;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    decoded.push_back(bytes.substr(at, size));
  }
  return decoded;
}

// A screenshot as RGB bytes, each pixel a square of `scale` pixels.
std::string ScreenshotRgb(const testing::Png& png, int scale = 1) {
  std::string rgb;
  rgb.reserve(png.pixels.size() * 3 * scale * scale);
  for (int y = 0; y < machine::kScreenHeight * scale; ++y) {
    for (int x = 0; x < machine::kScreenWidth * scale; ++x) {
      const auto& entry =
          machine::kEightBitPalette[png.pixels[(y / scale) * machine::kScreenWidth + x / scale]];
      rgb += static_cast<char>(entry.red);
      rgb += static_cast<char>(entry.green);
      rgb += static_cast<char>(entry.blue);
    }
  }
  return rgb;
}

int Veldrim(const std::string& arguments) {
  return testing::Veldrim(arguments, "< /dev/null", true).exitCode;
}

struct Container {
  const char* extension;
  const char* video;
  const char* audio;
  int scale;  // the default enlargement
};
constexpr Container kContainers[] = {
    {"mp4", "h264", "aac", 2}, {"webm", "vp9", "opus", 2}, {"mkv", "ffv1", "flac", 1}};

TEST(VideoRecording, EachContainerHoldsOneVideoAndOneSoundOfTheRunsLength) {
  // 2000 turns at 2000 a second: 50 frames of the run, 100 of the farewell's hold (2 s), the final
  // picture, and the sound as long.
  for (const Container& container : kContainers) {
    SCOPED_TRACE(container.extension);
    const std::string path = VideoPath("streams", container.extension);
    ASSERT_EQ(Veldrim(std::string("--headless ") + kClock + " --turns 2000 --record " + path), 0);
    std::vector<Stream> streams = Probe(path);
    ASSERT_EQ(streams.size(), 2u);
    Stream& video = streams[0]["codec_type"] == "video" ? streams[0] : streams[1];
    Stream& audio = streams[0]["codec_type"] == "video" ? streams[1] : streams[0];
    EXPECT_EQ(video["codec_type"], "video");
    EXPECT_EQ(audio["codec_type"], "audio");
    EXPECT_EQ(video["codec_name"], container.video);
    EXPECT_EQ(audio["codec_name"], container.audio);
    EXPECT_EQ(video["width"], std::to_string(640 * container.scale));
    EXPECT_EQ(video["height"], std::to_string(480 * container.scale));
    EXPECT_EQ(video["r_frame_rate"], "50/1");
    EXPECT_EQ(video["nb_read_frames"], "151");
    // The lossless sound is cut at the last frame's end; a lossy coder rounds the end up to its
    // own frame of sound (at most 1024 samples, 21 ms).
    const long samples = static_cast<long>(DecodeSound(path).size());
    const long frameSamples = 151L * kSampleRate / 50;
    if (container.scale == 1) {
      EXPECT_EQ(samples, frameSamples);
    } else {
      EXPECT_GE(samples, frameSamples);
      EXPECT_LE(samples, frameSamples + 1024);
    }
    std::remove(path.c_str());
  }
}

TEST(VideoRecording, TheFramesKeepToTheEmulatedTimeAtAnySpeed) {
  // A second of emulated time at speeds that fifty does not divide, and at one below fifty: 50
  // frames and the final picture, and the sound as long (the paced runs take a second each).
  for (const char* speed : {"1230", "30"}) {
    SCOPED_TRACE(speed);
    const std::string path = VideoPath("speed", "mkv");
    ASSERT_EQ(Veldrim(std::string("--headless ") + kClock + " --speed " + speed + " --turns " +
                      speed + " --record-hold 0 --record " + path),
              0);
    std::vector<Stream> streams = Probe(path);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]["nb_read_frames"], "51");
    EXPECT_EQ(DecodeSound(path).size(), 51u * kSampleRate / 50);
    std::remove(path.c_str());
  }
}

TEST(VideoRecording, TheLosslessFramesAreTheScreenAtTheirTurns) {
  const std::string mkv = VideoPath("exact", "mkv"), shot = TempPath("exact-end.png");
  ASSERT_EQ(Veldrim(std::string("--headless ") + kClock + " --turns 2000 --record " + mkv +
                    " --screenshot " + shot),
            0);
  // Frame k is the screen at turn 40(k+1): what a run paused there leaves as its screenshot.
  const std::vector<int> turns = {40, 400, 1240, 1960};
  std::vector<int> frames;
  for (int turn : turns) frames.push_back(turn / kTurnsPerFrame - 1);
  frames.push_back(50);  // the farewell's first held frame, the same as the final picture
  const std::vector<std::string> decoded = DecodeFrames(mkv, frames, 640, 480);
  ASSERT_EQ(decoded.size(), frames.size());
  for (std::size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE("turn " + std::to_string(turns[i]));
    const std::string paused = TempPath("paused.png");
    ASSERT_EQ(Veldrim(std::string("--headless ") + kClock + " --keys " + std::to_string(turns[i]) +
                      ":ctrl+numlock --screenshot " + paused),
              0);
    EXPECT_TRUE(decoded[i] == ScreenshotRgb(testing::ReadPng(paused)));
    std::remove(paused.c_str());
  }
  EXPECT_TRUE(decoded.back() == ScreenshotRgb(testing::ReadPng(shot)));
  std::remove(mkv.c_str());
  std::remove(shot.c_str());
}

TEST(VideoRecording, EachWaitForAKeyHoldsItsPictureInSilence) {
  // A second of turns, then the farewell's wait and the credit's, each held for the hold's frames.
  const std::string farewell = TempPath("hold-farewell.png"), credit = TempPath("hold-credit.png");
  const std::string run = std::string("--headless ") + kClock + " --keys 2000:space";
  ASSERT_EQ(Veldrim(run + " --screenshot " + farewell), 0);
  ASSERT_EQ(Veldrim(run + ",2001:? --screenshot " + credit), 0);
  const std::string farewellRgb = ScreenshotRgb(testing::ReadPng(farewell));
  const std::string creditRgb = ScreenshotRgb(testing::ReadPng(credit));
  struct Hold {
    const char* option;
    int frames;
  };
  for (const Hold hold :
       {Hold{"", 100}, Hold{"--record-hold 0.5", 25}, Hold{"--record-hold 0", 0}}) {
    SCOPED_TRACE(hold.option);
    const std::string mkv = VideoPath("hold", "mkv");
    ASSERT_EQ(Veldrim(run + ",2001:? " + hold.option + " --record " + mkv), 0);
    const int h = hold.frames;
    const int total = 50 + 2 * h + 1;
    std::vector<Stream> streams = Probe(mkv);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]["nb_read_frames"], std::to_string(total));
    const std::vector<std::int16_t> sound = DecodeSound(mkv);
    EXPECT_EQ(sound.size(), static_cast<std::size_t>(total) * kSampleRate / 50);
    // Each hold is silent, but for a frame at either end where the sound before it may ring on.
    constexpr std::size_t kFrameSamples = kSampleRate / 50;
    for (int wait = 0; wait < 2 && h > 2; ++wait) {
      const std::size_t from = (50 + wait * h + 1) * kFrameSamples;
      const std::size_t to = (50 + (wait + 1) * h - 1) * kFrameSamples;
      ASSERT_LE(to, sound.size());
      EXPECT_TRUE(std::all_of(sound.begin() + from, sound.begin() + to,
                              [](std::int16_t sample) { return sample == 0; }))
          << "wait " << wait;
    }
    std::vector<int> frames = {50};
    if (h > 0) frames = {50, 49 + h, 50 + h, 49 + 2 * h, 50 + 2 * h};
    const std::vector<std::string> decoded = DecodeFrames(mkv, frames, 640, 480);
    ASSERT_EQ(decoded.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const bool showsFarewell = h > 0 && frames[i] < 50 + h;
      EXPECT_TRUE(decoded[i] == (showsFarewell ? farewellRgb : creditRgb)) << "frame " << frames[i];
    }
    std::remove(mkv.c_str());
  }
  std::remove(farewell.c_str());
  std::remove(credit.c_str());
}

// The peak signal-to-noise ratio of a decoded frame against what it shows, in dB.
double Psnr(const std::string& decoded, const std::string& expected) {
  double squares = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const double d =
        static_cast<unsigned char>(decoded[i]) - static_cast<unsigned char>(expected[i]);
    squares += d * d;
  }
  const double mean = squares / static_cast<double>(expected.size());
  return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

TEST(VideoRecording, TheLossyFramesAreCloseAndTheirFacesKeepThePalettesColours) {
  for (const Container& container : {kContainers[0], kContainers[1]}) {
    SCOPED_TRACE(container.extension);
    const std::string path = VideoPath("lossy", container.extension);
    const std::string shot = TempPath("lossy-end.png"), paused = TempPath("lossy-paused.png");
    ASSERT_EQ(Veldrim(std::string("--headless ") + kClock + " --turns 2000 --record " + path +
                      " --screenshot " + shot),
              0);
    ASSERT_EQ(Veldrim(std::string("--headless ") + kClock +
                      " --keys 1960:ctrl+numlock --screenshot " + paused),
              0);
    const int width = 640 * container.scale, height = 480 * container.scale;
    // The frame of turn 1960, with the faces, and the final picture, the closing text.
    const std::vector<std::string> decoded = DecodeFrames(path, {48, 50}, width, height);
    ASSERT_EQ(decoded.size(), 2u);
    const testing::Png faces = testing::ReadPng(paused);
    const std::string expected = ScreenshotRgb(faces, container.scale);
    // Flat colours with sharp edges code well: about 50 dB or more at these settings, where colour
    // planes of half the screen's size (H.264 at crf 20 without the enlargement) blur the faces'
    // edges down to 36 dB.
    const double facesPsnr = Psnr(decoded[0], expected);
    const double lastPsnr =
        Psnr(decoded[1], ScreenshotRgb(testing::ReadPng(shot), container.scale));
    EXPECT_GT(facesPsnr, 45);
    EXPECT_GT(lastPsnr, 45);
    // Each pixel of a face, taken at the top left of its square, has the palette's colour: on
    // average within 10 levels in each of red, green and blue, and all but one in 50 within 24,
    // which leaves the lossy coders their ringing beside the lines of a face and nothing more.
    int worst = 0;
    long inside = 0, sum = 0, far = 0;
    for (int y = 1; y < machine::kScreenHeight - 1; ++y) {
      for (int x = 1; x < machine::kScreenWidth - 1; ++x) {
        const std::uint8_t index = faces.pixels[y * machine::kScreenWidth + x];
        if (index == 0) continue;
        ++inside;
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
          const std::size_t at =
              (static_cast<std::size_t>(y * container.scale) * width + x * container.scale) * 3 + c;
          distance = std::max(distance, std::abs(static_cast<unsigned char>(decoded[0][at]) -
                                                 static_cast<unsigned char>(expected[at])));
        }
        worst = std::max(worst, distance);
        sum += distance;
        if (distance > 24) ++far;
      }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_LE(static_cast<double>(sum) / static_cast<double>(inside), 10);
    EXPECT_LE(far * 50, inside) << "worst " << worst;
    std::remove(path.c_str());
    std::remove(shot.c_str());
    std::remove(paused.c_str());
  }
}

// The first turn whose state counts a click, found by halves.
long FirstClickTurn() {
  long low = 1, high = 1000;
  const std::string state = TempPath("clicks.state");
  while (low < high) {
    const long middle = (low + high) / 2;
    EXPECT_EQ(Veldrim(std::string("--headless ") + kClock + " --turns " + std::to_string(middle) +
                      " --state " + state),
              0);
    const std::string text = testing::ReadFile(state);
    const std::size_t at = text.find("clicks ");
    if (std::stol(text.substr(at + 7)) > 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  std::remove(state.c_str());
  return low;
}

TEST(VideoRecording, TheFirstClickSoundsWhileItsCollisionsFrameIsShown) {
  const long turn = FirstClickTurn();
  ASSERT_LT(turn, 1000);
  // The frame that first shows the collision, from its start on the video's time.
  const double frameStart =
      static_cast<double>((turn + kTurnsPerFrame - 1) / kTurnsPerFrame - 1) / 50;
  for (const Container& container : kContainers) {
    SCOPED_TRACE(container.extension);
    const std::string path = VideoPath("sync", container.extension);
    ASSERT_EQ(Veldrim(std::string("--headless ") + kClock + " --turns 1000 --record " + path), 0);
    const std::vector<std::int16_t> sound = DecodeSound(path);
    // The click's square wave peaks near a quarter of full scale; the lossy coders' faint noise
    // before it stays far below a tenth of that.
    const auto onset =
        std::find_if(sound.begin(), sound.end(), [](std::int16_t s) { return std::abs(s) > 2000; });
    ASSERT_NE(onset, sound.end());
    const double at = static_cast<double>(onset - sound.begin()) / kSampleRate;
    // The frame holds what happened over its fiftieth of a second, so the click starts while it
    // is shown: at the next of the timer's tone units (1.7 ms apart) after the collision's turn,
    // and heard half the synthesiser's kernel (24 samples) later.
    const double unit = 2048.0 / 1193180, kernel = 24.0 / kSampleRate;
    EXPECT_GE(at, frameStart) << "collision at turn " << turn;
    EXPECT_LE(at, frameStart + 1.0 / 50 + unit + kernel) << "collision at turn " << turn;
    std::remove(path.c_str());
  }
}

TEST(VideoRecording, ASignalledRunLeavesAWholePlayableFile) {
  const std::string path = VideoPath("signalled", "mp4");
  const testing::Spawned spawned =
      testing::Spawn({"--headless", "--clock", "12:34:56.37", "--speed", "20000", "--record", path},
                     testing::kClosed, testing::kClosed);
  ASSERT_GT(spawned.pid, 0);
  // The signal comes once the recording has begun (its temporary beside the target holds the
  // container's header), and some frames later: a fixed wait from the start was all spent loading
  // the video module under an emulator on a busy machine.
  const std::filesystem::path target(path);
  const std::string prefix = "." + target.filename().string() + ".";
  const auto begun = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
      const std::string name = entry.path().filename().string();
      std::error_code error;
      if (name.rfind(prefix, 0) == 0 && entry.file_size(error) > 0 && !error) return true;
    }
    return false;
  };
  for (int tries = 0; tries < 6000 && !begun(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  kill(spawned.pid, SIGTERM);
  const testing::Ended ended = testing::WaitForEnd(spawned);
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  std::vector<Stream> streams = Probe(path);
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_GT(std::stol(streams[0]["nb_read_frames"]), 5);
  std::remove(path.c_str());
}

TEST(VideoRecording, FailuresAreSaidBeforeTheFirstTurn) {
  const std::string missing = TempPath("no-such-folder") + "/clip.mp4";
  const std::string full = VideoPath("full", "mkv");
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  struct Case {
    const char* what;
    std::string arguments;
    std::string message;
  } cases[] = {
      {"a folder that is not there", "--record " + missing, "veldrim: cannot record: "},
      {"a full disk", "--record " + full, "veldrim: cannot record: "},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    // A run of a million turns would take long: the failure must come before it starts.
    const auto start = std::chrono::steady_clock::now();
    const testing::Result result = testing::Veldrim(std::string("--headless ") + kClock +
                                                    " --turns 1000000 " + item.arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind(item.message, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  unlink(full.c_str());
}

TEST(VideoRecording, AFileTooLargeMidwayIsSaidAndTheTargetKept) {
  // The header fits under the limit; the frames soon pass it. The old file stays as it was.
  const std::string path = VideoPath("too-large", "mkv");
  testing::WriteFile(path, "old");
  const testing::Ended ended = testing::RunWired(
      {"--headless", "--clock", "12:34:56.37", "--turns", "20000", "--record", path},
      testing::kClosed, testing::kClosed, std::chrono::seconds(60),
      {"prlimit", "--fsize=200000", "--"});
  EXPECT_EQ(ended.exitCode, 1);
  EXPECT_EQ(ended.err, "veldrim: cannot write the recording: " + path + ": File too large\n");
  EXPECT_EQ(testing::ReadFile(path), "old");
  std::remove(path.c_str());
}

// The comment of a GIF, its blocks joined, as a viewer's details show it.
std::string GifComment(const std::string& path) {
  int status = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &status);
  if (!gif) return "";
  std::string comment;
  if (DGifSlurp(gif) == GIF_OK) {
    const auto gather = [&comment](const ExtensionBlock* blocks, int count) {
      bool inComment = false;
      for (int i = 0; i < count; ++i) {
        if (blocks[i].Function == COMMENT_EXT_FUNC_CODE) inComment = true;
        if (blocks[i].Function != COMMENT_EXT_FUNC_CODE &&
            blocks[i].Function != CONTINUE_EXT_FUNC_CODE) {
          inComment = false;
        }
        if (inComment) {
          comment.append(reinterpret_cast<const char*>(blocks[i].Bytes),
                         static_cast<std::size_t>(blocks[i].ByteCount));
        }
      }
    };
    for (int i = 0; i < gif->ImageCount; ++i) {
      gather(gif->SavedImages[i].ExtensionBlocks, gif->SavedImages[i].ExtensionBlockCount);
    }
    gather(gif->ExtensionBlocks, gif->ExtensionBlockCount);
  }
  DGifCloseFile(gif, &status);
  return comment;
}

// The title and the comment a recording carries: a video's tags as ffprobe reads them, in any
// case, or a GIF's comment, whose first line is the title.
std::pair<std::string, std::string> TitleAndComment(const std::string& path) {
  if (path.ends_with(".gif")) {
    const std::string text = GifComment(path);
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos) return {text, ""};
    return {text.substr(0, newline), text.substr(newline + 1)};
  }
  std::string title, comment;
  std::istringstream lines(
      Output("ffprobe -v error -show_entries format_tags -of default=nw=1 '" + path + "'"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    std::string key = line.substr(0, equals);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (key == "tag:title") title = line.substr(equals + 1);
    if (key == "tag:comment") comment = line.substr(equals + 1);
  }
  return {title, comment};
}

TEST(Recordings, EachSaysHowItsRunIsMadeAgainAndTheSameRunGivesTheSameBytes) {
  // Each run takes the local time; its comment, pasted after the program's name in a shell, must
  // make the same file again, byte for byte.
  struct Case {
    const char* extension;
    bool piped;  // to standard output, through a pipe
    std::string options;
    std::string afterClock;  // what the comment says after the clock
  } cases[] = {
      {"gif", false, "--keys \"1500:'\"", " --keys '1500:'\\'''"},
      {"mp4", false, "--turns 1500", " --keys 1500:space"},
      {"mp4", true, "--turns 1500", " --keys 1500:space"},
      {"webm", false, "--speed 1230 --turns 1230", " --speed 1230 --keys 1230:space"},
      {"mkv", false, "--keys 700:ctrl+numlock,701:x --turns 1500",
       " --keys 700:ctrl+numlock,701:x,1500:space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + (c.piped ? " piped" : ""));
    const std::string first = VideoPath("again-1", c.extension);
    const std::string second = VideoPath("again-2", c.extension);
    const auto record = [&c](const std::string& options, const std::string& path) {
      const std::string command = std::string(VELDRIM_BINARY) + " --headless " + options +
                                  (c.piped ? std::string(" --record-format ") + c.extension +
                                                 " --record /dev/stdout < /dev/null | cat > " + path
                                           : " --record " + path + " < /dev/null");
      return std::system(command.c_str());
    };
    ASSERT_EQ(record(c.options, first), 0);
    const auto [title, comment] = TitleAndComment(first);
    EXPECT_TRUE(title.starts_with("veldrim ")) << title;
    ASSERT_TRUE(comment.starts_with("--clock ")) << comment;
    const std::string clock = comment.substr(8, 11);
    EXPECT_TRUE(std::regex_match(clock, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{2}")))
        << comment;
    EXPECT_EQ(comment.substr(19), c.afterClock);
    ASSERT_EQ(record(comment, second), 0);
    const std::string bytes = testing::ReadFile(first);
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_TRUE(bytes == testing::ReadFile(second));
    std::remove(first.c_str());
    std::remove(second.c_str());
  }
}

// When the first click of the run is heard, in seconds on the recording's time: its first loud
// sample, counted from where the sound stream starts.
double FirstClickAt(const std::string& path) {
  const std::vector<std::int16_t> sound = DecodeSound(path);
  const auto onset =
      std::find_if(sound.begin(), sound.end(), [](std::int16_t s) { return std::abs(s) > 2000; });
  if (onset == sound.end()) return -1;
  const std::string start =
      Output("ffprobe -v error -select_streams a -show_entries stream=start_time -of csv=p=0 '" +
             path + "'");
  return std::stod(start) + static_cast<double>(onset - sound.begin()) / kSampleRate;
}

TEST(VideoRecording, APipedMp4sClicksAreWhereAFilesAre) {
  // The sound coder's first frame is its priming, which a file's edit list tells a player to
  // skip; a stream that cannot seek back must say so as well, or every click comes 21 ms late.
  const std::string run = std::string(VELDRIM_BINARY) + " --headless " + kClock + " --turns 1000";
  const std::string file = VideoPath("click-file", "mp4");
  const std::string piped = VideoPath("click-piped", "mp4");
  const std::string fifo = VideoPath("click-fifo", "mp4");
  const std::string fromFifo = VideoPath("click-read", "mp4");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(std::system((run + " --record " + file + " < /dev/null").c_str()), 0);
  ASSERT_EQ(
      std::system(
          (run + " --record-format mp4 --record /dev/stdout < /dev/null | cat > " + piped).c_str()),
      0);
  ASSERT_EQ(std::system(("cat " + fifo + " > " + fromFifo + " & " + run + " --record " + fifo +
                         " < /dev/null; wait")
                            .c_str()),
            0);
  const double expected = FirstClickAt(file);
  ASSERT_GT(expected, 0);
  for (const std::string& path : {piped, fromFifo}) {
    SCOPED_TRACE(path);
    EXPECT_NEAR(FirstClickAt(path), expected, 0.001);
  }
  for (const std::string& path : {file, piped, fifo, fromFifo}) std::remove(path.c_str());
}

// The lossy frames' likeness to the lossless ones of the same run, enlarged alike, in dB: in the
// lossy streams' own colour space, so that only the coder's loss counts.
double MeanPsnr(const std::string& lossy, const std::string& lossless) {
  const std::string text =
      Output("ffmpeg -nostdin -v info -i '" + lossy + "' -i '" + lossless +
             "' -lavfi \"[1:v]scale=flags=neighbor+accurate_rnd+full_chroma_int:"
             "out_color_matrix=bt601:out_range=tv,format=yuv420p[b];[0:v][b]psnr\" -f null - "
             "2>&1");
  const std::size_t at = text.find("average:");
  return at == std::string::npos ? 0 : std::stod(text.substr(at + 8));
}

TEST(VideoRecording, TheWebmIsAsLikeTheScreenAsTheMp4) {
  // The animation alone: the farewell's held frames, all alike, would flatter either coder.
  const std::string run =
      std::string("--headless ") + kClock + " --turns 2000 --record-hold 0 --record ";
  const std::string mp4 = VideoPath("like", "mp4"), webm = VideoPath("like", "webm");
  const std::string mkv = VideoPath("like", "mkv");
  ASSERT_EQ(Veldrim(run + mp4), 0);
  ASSERT_EQ(Veldrim(run + webm), 0);
  ASSERT_EQ(Veldrim(run + mkv + " --record-scale 2"), 0);
  const double mp4Psnr = MeanPsnr(mp4, mkv), webmPsnr = MeanPsnr(webm, mkv);
  EXPECT_GT(mp4Psnr, 55);
  EXPECT_GE(webmPsnr, mp4Psnr);
  for (const std::string& path : {mp4, webm, mkv}) std::remove(path.c_str());
}

#ifdef VELDRIM_NO_ENCODER_LIBRARY
TEST(VideoRecording, AMissingEncoderIsSaidBeforeTheFirstTurn) {
  const std::string path = VideoPath("no-encoder", "mp4");
  setenv("LD_PRELOAD", VELDRIM_NO_ENCODER_LIBRARY, 1);
  const testing::Result result =
      testing::Veldrim(std::string("--headless ") + kClock + " --turns 1000000 --record " + path);
  unsetenv("LD_PRELOAD");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "veldrim: cannot record: " + path + ": FFmpeg here has no libx264 encoder (H.264)\n");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}
#endif

}  // namespace
}  // namespace veldrim::capture
