/*
 * Checks how a command line becomes the settings of a run: what is taken, what is refused, and in
 * which exact words. Most cases go through Parse, which calls ParseOptions in this process and
 * hands back its result with the text it wrote to both standard streams. The hostile input is
 * instead given to the program in a child process, because some of its faults show only when a
 * file is opened. The environment and descriptor 1 belong to the whole test process, so a test
 * that changes one for its own case puts it back for the tests after it.
 */
#include "app/options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/option_number.h"
#include "host/keyboard/key_script.h"
#include "tests/support/files.h"
#include "tests/support/spawn.h"

namespace veldrim::app {
namespace {

// Window runs read a settings file: these tests read none of the user's.
const bool kNoSettings = [] {
  // Runs while the file's constants are initialised, ahead of the test bodies; the last argument
  // replaces a value that the user's shell has set.
  setenv("XDG_CONFIG_HOME", "/nonexistent/veldrim-tests", 1);
  return true;
}();

// The outcome of one parse, with the text it sent to each stream kept apart, so that a test can
// require one of them to be empty.
struct Parsed {
  ParsedOptions parsed;
  std::string out;
  std::string err;
};

// Takes the arguments without the program's name. The list is a copy, so the name can be put in
// front without changing a table's row, which the caller still reads for its labels.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "veldrim");
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  // The two texts start empty because they can be collected only once the parse has returned;
  // collecting them also ends the capture, so later output goes where it did before.
  Parsed result{ParseOptions(static_cast<int>(args.size()), args.data()), "", ""};
  result.out = ::testing::internal::GetCapturedStdout();
  result.err = ::testing::internal::GetCapturedStderr();
  return result;
}

// Compared byte for byte, line end included: a change to the program's hint must be made here too.
constexpr const char* kUsageLine = "Usage: veldrim [OPTIONS]   (veldrim --help for more)\n";

TEST(ParseOptions, ReproducibleRunOptions) {
  const ParsedOptions parsed = Parse({"--headless", "--clock", "01:02:03.04", "--turns", "7",
                                      "--keys", "3:a,9:b", "--state", "s.txt"})
                                   .parsed;
  ASSERT_FALSE(parsed.exitCode);
  const Options& o = parsed.options;
  EXPECT_TRUE(o.headless);
  // An assertion rather than an expectation, as the lines below read through startTime.
  ASSERT_TRUE(o.startTime);
  EXPECT_EQ(o.startTime->hour, 1);
  EXPECT_EQ(o.startTime->hundredth, 4);
  EXPECT_EQ(o.statePath, "s.txt");
  // The --turns key stands between the items of earlier and of later turns.
  ASSERT_EQ(o.keys.keys.size(), 3u);
  // The keys 3:a and 9:b with --turns 7 give the turns 3, 7 and 9, so index 1 is the entry that
  // --turns added. The key of turn 9 stays in the list although it lies beyond that turn.
  EXPECT_EQ(o.keys.keys[1].turn, 7);
}

// Covers numbers that are accepted; the refused forms stand in the table of faults below.
TEST(ParseOptions, NumbersAreDecimalAndInRange) {
  struct Case {
    std::vector<const char*> args;
    std::int64_t turns;
  };
  // Leading zeros are decimal, never octal; the largest turn count is taken as it is.
  for (const Case& c : std::vector<Case>{{{"--turns", "010"}, 10},
                                         {{"--turns", "9223372036854775807"}, INT64_MAX},
                                         {{"--turns=5"}, 5}}) {
    const ParsedOptions parsed = Parse(c.args).parsed;
    ASSERT_FALSE(parsed.exitCode) << c.args[0];
    EXPECT_EQ(parsed.options.turns, c.turns) << c.args[1];
  }
  // These options are parsed without --headless, which --scale refuses. Read as octal, 016 would
  // be 14; it must be 16, which is also the largest scale allowed.
  const ParsedOptions window =
      Parse({"--scale", "016", "--display", "0", "--audio-buffer", "2.5", "--speed", "07"}).parsed;
  ASSERT_FALSE(window.exitCode);
  EXPECT_EQ(window.options.scale, 16);
  // 2.5 has an exact binary form, so plain equality is enough.
  EXPECT_EQ(window.options.audioBufferMs, 2.5);
  EXPECT_EQ(window.options.speed->turnsPerSecond, 7);
  // The extension counts in capitals too, while a name given to --record-format must be in small
  // letters. MKV is a video format, which --record-scale needs.
  const ParsedOptions recording = Parse({"--record", "A.MKV", "--record-scale", "03"}).parsed;
  ASSERT_FALSE(recording.exitCode);
  EXPECT_EQ(recording.options.recordScale, 3);
}

// The rule is one text for all the bad ids, whether the fault is in the form (12ab) or in the
// range (0).
const std::string kWindowIdRule =
    "--window-id must be a window id: decimal, or 0x and hexadecimal, from 1 to 0xffffffff";
// Begins with a space because it is added straight after the option's name in the messages below.
const std::string kNoFiles =
    " (a screensaver draws into a window of another program's and writes no files)";

// Builds the whole refusal for a path, which is quoted as the user gave it. It serves names with
// an unknown extension and names with none.
std::string NoFormatRefusal(const std::string& path) {
  return "--record: '" + path +
         "' has no extension of a format written here (.gif, .mp4, .webm or .mkv); "
         "--record-format names one";
}

TEST(ParseOptions, TheRecordingsFormatIsTheOneNamedElseTheExtensions) {
  using capture::RecordingFormat;
  struct Case {
    std::vector<const char*> args;
    RecordingFormat format;
  };
  for (const Case& c : std::vector<Case>{
           {{"--record", "a.MP4"}, RecordingFormat::Mp4},
           {{"--record", "a.gif"}, RecordingFormat::Gif},
           {{"--record", "/dev/stdout", "--record-format", "webm"}, RecordingFormat::WebM},
           {{"--record", "clip", "--record-format", "mkv"}, RecordingFormat::Mkv},
           // Named outright, the format wins over the extension.
           {{"--record", "a.gif", "--record-format", "mp4"}, RecordingFormat::Mp4},
       }) {
    const ParsedOptions parsed = Parse(c.args).parsed;
    ASSERT_FALSE(parsed.exitCode) << c.args[1];
    EXPECT_EQ(parsed.options.recordFormat, c.format) << c.args[1];
    // A recording names its start time, so the local time is taken once, here.
    EXPECT_TRUE(parsed.options.startTime.has_value()) << c.args[1];
  }
  // With neither a recording nor --clock, the start time is left unset at this stage.
  EXPECT_FALSE(Parse({"--turns", "5"}).parsed.options.startTime.has_value());
}

// The rest of the recording is decided with its format, so that the run only reads it: its sound,
// its enlargement, and the hold of a wait, fixed headless and as long as it lasted in the window.
// The pace is decided once too: unpaced headless, the nominal speed in the window.
TEST(ParseOptions, TheRecordingAndThePaceAreDecidedOnce) {
  using std::chrono::milliseconds;
  // What is expected of one command line. `hold` is the length of a wait in the recording, and
  // `wallClock` tells whether the wait is timed as it really passes: false in the headless rows,
  // true in the window's.
  struct Case {
    std::vector<const char*> args;
    bool sound;
    int scale;
    milliseconds hold;
    bool wallClock;
  };
  // The option gives seconds and the result is in milliseconds: 0.25 becomes 250. Without the
  // option the hold is 2000 headless and 10000 in the window, even in the last row, which records
  // nothing. Default scales are asked of the capture code, so a new default there needs no change
  // here.
  for (const Case& c : std::vector<Case>{
           {{"--headless", "--record", "a.gif"}, false, 1, milliseconds(2000), false},
           {{"--headless", "--record", "a.mp4"},
            true,
            capture::DefaultRecordingScale(capture::RecordingFormat::Mp4),
            milliseconds(2000),
            false},
           {{"--record", "a.mkv", "--record-scale", "4", "--record-hold", "0.25"},
            true,
            4,
            milliseconds(250),
            true},
           {{"--record", "a.webm"},
            true,
            capture::DefaultRecordingScale(capture::RecordingFormat::WebM),
            milliseconds(10000),
            true},
           {{"--turns", "5"}, false, 1, milliseconds(10000), true},
       }) {
    const ParsedOptions parsed = Parse(c.args).parsed;
    ASSERT_FALSE(parsed.exitCode) << c.args[1];
    EXPECT_EQ(parsed.options.recordSound, c.sound) << c.args[1];
    EXPECT_EQ(parsed.options.recordScale, c.scale) << c.args[1];
    EXPECT_EQ(parsed.options.recordHold.length, c.hold) << c.args[1];
    EXPECT_EQ(parsed.options.recordHold.wallClock, c.wallClock) << c.args[1];
  }
  // An unpaced run still has an emulated speed, the default one: running as fast as it can must
  // not change the turns per second that the emulation counts with.
  const Options headless = Parse({"--headless", "--turns", "5"}).parsed.options;
  EXPECT_TRUE(RunPace(headless).unpaced);
  EXPECT_EQ(EmulatedTurnsPerSecond(headless), machine::kDefaultTurnsPerSecond);
  const Options window = Parse({"--turns", "5"}).parsed.options;
  EXPECT_FALSE(RunPace(window).unpaced);
  EXPECT_EQ(RunPace(window).turnsPerSecond, machine::kDefaultTurnsPerSecond);
  // A speed that is asked for outright paces a headless run as well, and is then the emulated
  // speed too.
  const Options paced = Parse({"--headless", "--speed", "300"}).parsed.options;
  EXPECT_FALSE(RunPace(paced).unpaced);
  EXPECT_EQ(EmulatedTurnsPerSecond(paced), 300);
}

// Every fault: exit 2, one line that says what is wrong in words, then the usage hint.
TEST(ParseOptions, FaultsAreOneLineAndExitTwo) {
  const std::string turns = "--turns must be a whole number from 1 to 9223372036854775807";
  const std::string scale = "--scale must be a whole number from 1 to 16";
  const std::string buffer = "--audio-buffer must be a number from 1 to 100";
  const std::string speed = "--speed must be a whole number from 1 to 2147483647, or max";
  const std::string clock =
      "--clock must be a time of day HH:MM:SS.hh from 00:00:00.00 to 23:59:59.99";
  struct Case {
    std::vector<const char*> args;
    std::string message;
  };
  // Several rows pin a form rather than a range: 1e1 would be 10 and 0x10 would be 16, both inside
  // the buffer's limits, yet only plain decimals pass. An empty value breaks the number's rule,
  // while an absent one is said to be missing. Stray arguments are listed in the order given, with
  // the options among them left out. A GIF named by --record-format refuses a scale even when the
  // file is called a.mp4.
  const std::vector<Case> cases = {
      {{"--turns", "0"}, turns},
      {{"--turns", "x"}, turns},
      {{"--turns", "0x10"}, turns},
      {{"--turns", "+5"}, turns},
      {{"--turns", " 5"}, turns},
      {{"--turns", "5.0"}, turns},
      {{"--turns", "9223372036854775808"}, turns},  // past the limit: refused, not clamped
      {{"--turns", "99999999999999999999"}, turns},
      {{"--turns", ""}, turns},
      {{"--turns"}, "--turns needs a value"},
      {{"--scale", "0"}, scale},
      {{"--scale", "17"}, scale},
      {{"--scale", "2x"}, scale},
      {{"--display", "-1"}, "--display must be a whole number from 0 to 63"},
      {{"--audio-buffer", "nan"}, buffer},
      {{"--audio-buffer", "inf"}, buffer},
      {{"--audio-buffer", "-inf"}, buffer},
      {{"--audio-buffer", "1e1"}, buffer},
      {{"--audio-buffer", "0x10"}, buffer},
      {{"--audio-buffer", "100.5"}, buffer},
      {{"--audio-buffer", "0.5"}, buffer},
      {{"--speed", "0"}, speed},
      {{"--speed", "0x10"}, speed},
      {{"--speed", "2147483648"}, speed},
      {{"--speed", ""}, speed},
      {{"--clock", "24:00:00.00"}, clock},
      {{"--clock", "1:2:3.4"}, clock},
      {{"--keys", "a"}, "--keys: key item 'a' is not TURN:KEY"},
      {{"--keys", "010x:a"},
       "--keys: the turn of '010x:...' must be a whole number from 1 to 9223372036854775807"},
      {{"--nosuch"}, "unexpected argument '--nosuch'"},
      {{"c", "--headless", "b", "a"}, "unexpected arguments 'c', 'b', 'a'"},
      {{"--headless", "--scale", "2"}, "--scale is for the window and cannot go with --headless"},
      {{"--stats", "--headless"}, "--stats is for the window and cannot go with --headless"},
      {{"--record-hold", "-1"}, "--record-hold must be a number from 0 to 3600"},
      {{"--record-hold", "3601"}, "--record-hold must be a number from 0 to 3600"},
      {{"--window-id", "0"}, kWindowIdRule},
      {{"--window-id", "0x"}, kWindowIdRule},
      {{"--window-id", "-5"}, kWindowIdRule},
      {{"--window-id", "0x100000000"}, kWindowIdRule},  // past 32 bits
      {{"--window-id", "12ab"}, kWindowIdRule},
      {{"--window-id", " 0x1"}, kWindowIdRule},
      {{"--root", "--window-id", "5", "--state", "a"},
       "--state cannot go with --window-id" + kNoFiles},
      {{"--sound"}, "--sound needs --root or --window-id"},
      {{"--scene-minutes", "2"}, "--scene-minutes needs --root or --window-id"},
      {{"--root", "--scene-minutes", "0"}, "--scene-minutes must be a number from 0.01 to 1440"},
      {{"--root", "--headless"}, "--headless cannot go with --root" + kNoFiles},
      {{"--window-id", "7", "--screenshot", "a.png"},
       "--screenshot cannot go with --window-id" + kNoFiles},
      {{"--root", "--scale", "2"}, "--scale cannot go with --root" + kNoFiles},
      {{"--root", "--config", "a.conf"}, "--config cannot go with --root" + kNoFiles},
      {{"--record", "a.mp4", "--record-scale", "5"},
       "--record-scale must be a whole number from 1 to 4"},
      {{"--record", "a.mp4", "--record-scale", "0"},
       "--record-scale must be a whole number from 1 to 4"},
      {{"--record", "a.gif", "--record-scale", "2"},
       "--record-scale needs a video recording (mp4, webm or mkv)"},
      {{"--record", "a.mp4", "--record-format", "gif", "--record-scale", "2"},
       "--record-scale needs a video recording (mp4, webm or mkv)"},
      {{"--record-scale", "2"}, "--record-scale needs --record"},
      {{"--record-format", "mp4"}, "--record-format needs --record"},
      {{"--record", "a.mp4", "--record-format", "MP4"},
       "--record-format must be gif, mp4, webm or mkv"},
      {{"--record", "clip.mov"}, NoFormatRefusal("clip.mov")},
      {{"--record", "clip"}, NoFormatRefusal("clip")},
      {{"--record", "/dev/stdout"}, NoFormatRefusal("/dev/stdout")},
      {{"--root", "--record-format", "gif"}, "--record-format cannot go with --root" + kNoFiles},
  };
  for (const Case& c : cases) {
    const Parsed result = Parse(c.args);
    // Some rows hold a single argument, so the second is read only where there is one.
    const std::string label = c.args[0] + std::string(c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(result.parsed.exitCode, 2) << label;
    // The whole text is compared, so a second message or a repeated hint fails the row too.
    EXPECT_EQ(result.err, "veldrim: " + c.message + "\n" + kUsageLine) << label;
    EXPECT_EQ(result.out, "") << label;
  }
}

// Either option alone makes the run a saver, and both together are allowed. A row without an id
// expects an empty window, and one without --scene-minutes expects 3.
TEST(ParseOptions, SaverWindowsAndScenes) {
  struct Case {
    std::vector<const char*> args;
    bool root;
    std::optional<std::uint32_t> window;
    double sceneMinutes;
  };
  for (const Case& c : std::vector<Case>{
           {{"--root"}, true, {}, 3},
           {{"--window-id", "0x2a00007", "--scene-minutes", "0.5"}, false, 0x2a00007, 0.5},
           {{"--window-id", "0XFFFFFFFF"}, false, 0xFFFFFFFF, 3},
           {{"--window-id", "010"}, false, 10, 3},  // decimal, never octal
           // A preview pane's command line: the daemon's, with the pane's window added.
           {{"--root", "--scene-minutes", "2", "--window-id", "0x1e00004"}, true, 0x1e00004, 2},
       }) {
    const ParsedOptions parsed = Parse(c.args).parsed;
    ASSERT_FALSE(parsed.exitCode) << c.args[0];
    EXPECT_TRUE(parsed.options.IsSaver());
    EXPECT_EQ(parsed.options.root, c.root);
    EXPECT_EQ(parsed.options.windowId, c.window) << c.args[1];
    EXPECT_EQ(parsed.options.sceneMinutes, c.sceneMinutes);
  }
}

// The saver reads no settings file: a broken one, which a window run reports, says nothing.
TEST(ParseOptions, SaverReadsNoSettingsFile) {
  const std::string path = testing::TempPath("saver.conf");
  testing::WriteFile(path, "scale = 2\n[broken]\n");
  // Shows first that the file really is reported as broken; without this, the saver's silence
  // below would prove nothing.
  const Parsed window = Parse({"--config", path.c_str()});
  EXPECT_NE(window.err, "");
  const std::string home = testing::TempPath("saver-home");
  std::filesystem::create_directories(home + "/veldrim");
  // Puts the broken file under the settings folder that the variable is about to name, so that a
  // saver which did look there would have something to report.
  std::filesystem::copy_file(path, home + "/veldrim/veldrim.conf");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before the next setenv, which may make the pointer from getenv invalid.
  const std::string kept = old ? old : "";
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  const Parsed saver = Parse({"--root"});
  // Put back before the checks, so that later tests in this process do not meet the broken file.
  setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  EXPECT_FALSE(saver.parsed.exitCode);
  EXPECT_EQ(saver.err, "");
  EXPECT_EQ(saver.parsed.options.settingsPath, "");
  std::filesystem::remove_all(home);
  std::filesystem::remove(path);
}

TEST(ParseOptions, HelpWinsOverEverythingElse) {
  // The text of a plain --help is the reference for the mixed command lines below, which must
  // print exactly the same.
  const std::string help = Parse({"--help"}).out;
  ASSERT_NE(help.find("--turns N "), std::string::npos);
  // The parser's own notes stay out of the help: every rule is said in words.
  for (const char* tag : {"Excludes", "Needs", "POSITIVE", "FLOAT", "in ["}) {
    EXPECT_EQ(help.find(tag), std::string::npos) << tag;
  }
  // Faults stand before the help option here, so a parser that stopped at the first fault would
  // exit with 2 and print an error instead.
  for (const auto& args : std::vector<std::vector<const char*>>{{"--turns", "0", "--help"},
                                                                {"--nosuch", "-h"},
                                                                {"--version", "--help"},
                                                                {"x", "--help"}}) {
    const Parsed result = Parse(args);
    EXPECT_EQ(result.parsed.exitCode, 0) << args[0];
    EXPECT_EQ(result.out, help) << args[0];
    EXPECT_EQ(result.err, "") << args[0];
  }
  EXPECT_EQ(Parse({"--version"}).parsed.exitCode, 0);
}

// Like any tool, help and version that cannot be written are a failure.
TEST(ParseOptions, HelpToAFullDeviceExitsOne) {
  for (const char* option : {"--help", "--version"}) {
    // Keeps a second descriptor for the real standard output, the only way back to it once
    // descriptor 1 is replaced.
    const int saved = dup(1);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // Writes to /dev/full fail with "no space left". Parse cannot be used here: its capture of
    // standard output would put a file in the device's place.
    dup2(full, 1);
    close(full);
    ::testing::internal::CaptureStderr();
    const char* args[] = {"veldrim", option};
    // The error must be known by the time this returns, so text left in a buffer to be written
    // later would miss both the exit code and the message.
    const ParsedOptions parsed = ParseOptions(2, args);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Restored ahead of the checks, so that a failure's own report is not lost in the full device.
    dup2(saved, 1);
    close(saved);
    EXPECT_EQ(parsed.exitCode, 1) << option;
    EXPECT_EQ(err, "veldrim: write error: No space left on device\n") << option;
  }
}

TEST(OptionNumber, RangeEdges) {
  EXPECT_EQ(ParseWholeNumber("-0", 0, 1), 0);
  // The lowest value has no positive counterpart in 64 bits, so reading the digits as a positive
  // number and then negating it would overflow.
  EXPECT_EQ(ParseWholeNumber("-9223372036854775808", INT64_MIN, 0), INT64_MIN);
  EXPECT_FALSE(ParseWholeNumber("-", -5, 5));
  EXPECT_FALSE(ParseWholeNumber("٣", 0, 9));  // only ASCII digits
  EXPECT_EQ(ParseDecimalNumber("1", 1, 100), 1.0);
  EXPECT_EQ(ParseDecimalNumber("100.0", 1, 100), 100.0);
  // A point needs digits on both sides. Both values would lie within their ranges, 1 and 0.5, so
  // it is the form alone that is refused here.
  EXPECT_FALSE(ParseDecimalNumber("1.", 1, 100));
  EXPECT_FALSE(ParseDecimalNumber(".5", 0, 100));
  // The limits are written in their shortest form: 0.5 and 100, without trailing zeros.
  EXPECT_EQ(DecimalNumberRule("--x", 0.5, 100), "--x must be a number from 0.5 to 100");
}

// Input that the user did not mean, or that someone made to fool the program: each is refused in
// one line that quotes what it met alone, escaped and short, or taken as a tool takes it.
TEST(HostileInput, IsRefusedInOneShortEscapedLineOrTakenAsToolsTakeIt) {
  const std::string folder = testing::TempPath("hostile-input");
  std::filesystem::create_directories(folder);
  const std::string keys = folder + "/keys";
  testing::WriteFile(keys, "x");
  const std::string run = "--headless --clock 00:00:00.00";
  // The list of key names is asked of the key script itself, so a key added there does not break
  // these messages.
  const std::string names = "(keys: " + std::string(host::KeyScriptNames()) + ")";
  std::string longList;
  // Eight thousand items take 54,893 characters. Twice that with the bad item between them is
  // 109,791, which still fits in the 128 KiB that Linux allows for one argument; a much longer
  // list would keep the child from starting.
  for (int turn = 1; turn <= 8000; ++turn) longList += std::to_string(turn) + ":a,";
  const std::string tail = longList;
  longList += "oops," + tail;
  struct Case {
    std::string what;
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // without the usage line that follows a bad option
  };
  // Rows that exit with 2 add this hint themselves; those that exit with 1 failed on a file, not
  // on the command line, and expect their one line alone.
  const std::string usage = kUsageLine;
  // Long input is cut to 200 characters: 98 from the start, three dots and 99 from the end. For
  // the long turn, the colon is the last of those 99, hence 98 sevens after the dots. A control
  // byte is expected as visible text, so the escape byte becomes the four characters \x1B.
  const std::vector<Case> cases = {
      {"a folder as the input",
       {"--redirect-input", folder},
       1,
       "veldrim: cannot read the redirected input: " + folder + ": Is a directory\n"},
      {"--turns with the input from a file",
       {"--turns", "5", "--redirect-input", keys},
       2,
       "veldrim: --turns cannot go with --redirect-input (the animation's keys then come from the "
       "file alone; end it with a character in the file)\n" +
           usage},
      {"a lone -- at the end", {"--turns", "5", "--"}, 0, ""},
      {"arguments after --",
       {"--turns", "5", "--", "--state", "x"},
       2,
       "veldrim: unexpected arguments '--state', 'x'\n" + usage},
      {"a key that would clear the terminal",
       {"--keys", "1:\x1b[2J"},
       2,
       "veldrim: --keys: unknown key '\\x1B[2J' " + names + "\n" + usage},
      {"a bad item amid 16 000 good ones",
       {"--keys", longList},
       2,
       "veldrim: --keys: key item 'oops' is not TURN:KEY\n" + usage},
      {"a key of 40 000 characters",
       {"--keys", "1:" + std::string(40000, 'q')},
       2,
       "veldrim: --keys: unknown key '" + std::string(98, 'q') + "..." + std::string(99, 'q') +
           "' " + names + "\n" + usage},
      {"a turn of 40 000 digits",
       {"--keys", std::string(40000, '7') + ":a"},
       2,
       "veldrim: --keys: the turn of '" + std::string(98, '7') + "..." + std::string(98, '7') +
           ":...' must be a whole number from 1 to 9223372036854775807\n" + usage},
      {"an argument that would set the terminal's title",
       {"\x1b]0;owned\x07"},
       2,
       "veldrim: unexpected argument '\\x1B]0;owned\\x07'\n" + usage},
      {"a file name with controls",
       {"--state", folder + "/missing/\x1b[2J"},
       1,
       "veldrim: cannot write the state: " + folder +
           "/missing/\\x1B[2J: No such file or "
           "directory\n"},
  };
  // Opened for both reading and writing because it serves as the child's input and as its output.
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--clock", "00:00:00.00"};
    // The row's arguments come last, so that a "--" among them does not turn the common options
    // into stray arguments.
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The time limit matters for rows without --turns: if their fault went unnoticed, the run
    // would have no end of its own.
    const testing::Ended ended = testing::RunWired(args, null, null, std::chrono::seconds(20));
    // The label takes only the first 300 characters, since a failure to shorten the input could
    // make the error text tens of thousands long.
    EXPECT_EQ(ended.exitCode, c.exitCode) << c.what << ": " << ended.err.substr(0, 300);
    EXPECT_EQ(ended.err, c.err) << c.what;
  }
  close(null);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace veldrim::app
