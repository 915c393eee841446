#include "host/web/web_machine.h"

#include <array>
#include <cstdio>
#include <utility>

#include "host/local_clock.h"
#include "host/web/browser.h"
#include "machine/palette.h"

namespace veldrim::host {

namespace {

// Standard input and output are the page's keyboard and screen.
class PageConsole final : public machine::Console {
 public:
  bool InputIsConsole() const override { return true; }
  bool OutputIsConsole() const override { return true; }
  int ReadInputChar() override { return -1; }
  void Write(std::string_view text) override { browser::WriteConsole(text); }
};

// Unpaced, the clock is read once in this many turns: a turn takes well under a microsecond.
constexpr int kUnpacedTurnsPerCheck = 256;

// A palette entry as the canvas takes a pixel: the bytes R, G, B and A in memory order.
constexpr std::array<std::uint32_t, 16> kCanvasPalette = [] {
  std::array<std::uint32_t, 16> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const machine::PaletteEntry& entry = machine::kEightBitPalette[i];
    table[i] =
        0xFF000000u | std::uint32_t{entry.blue} << 16 | std::uint32_t{entry.green} << 8 | entry.red;
  }
  return table;
}();

}  // namespace

WebPacer::WebPacer(Pace pace) : pace_(pace) {
  if (pace_.turnsPerSecond <= 0) pace_.unpaced = true;
}

void WebPacer::BeforeKeyPoll(machine::KeyboardState&) {
  if (--turnsToCheck_ > 0) return;
  const double now = browser::NowMs();
  if (pace_.unpaced) {
    turnsToCheck_ = kUnpacedTurnsPerCheck;
    if (!started_) {
      started_ = true;
      baseMs_ = now;
    } else if (now - baseMs_ >= kSliceMs) {
      browser::Yield();
      baseMs_ = browser::NowMs();
    }
    return;
  }
  turnsToCheck_ = 1;
  if (!started_) {
    // This turn counts as on time.
    started_ = true;
    baseMs_ = now;
    turnsSinceBase_ = 0;
    return;
  }
  ++turnsSinceBase_;
  const double dueMs = baseMs_ + turnsSinceBase_ * 1000.0 / pace_.turnsPerSecond;
  if (now < dueMs) {
    // Ahead: the turns due by the next frame follow once it is shown.
    browser::WaitForFrame();
  } else if (now - dueMs > kMaxLagMs) {
    baseMs_ = now - kMaxLagMs;
    turnsSinceBase_ = 0;
  }
}

WebMachine::WebMachine(KeyScript script, std::optional<machine::TimeOfDay> clock, Pace pace)
    : Machine(std::make_unique<PageConsole>()),
      keys_(std::move(script)),
      clock_(clock),
      pacer_(pace),
      rgba_(machine::kScreenPixels, kCanvasPalette[0]) {
  SetTurnHook(machine::TurnStage::Pace, &pacer_);
  SetTurnHook(machine::TurnStage::Keys, &keys_);
}

bool WebMachine::EnterGraphicsMode() {
  screen().Fill(0);
  text().Reset();
  screen().MarkChanged();
  screen().SetOpen(true);
  browser::ShowScreen(true);
  phase_ = WebPhase::Running;
  return true;
}

void WebMachine::RestoreDisplay() {
  browser::ShowScreen(false);
}

std::optional<machine::Keystroke> WebMachine::WaitKeystroke() {
  for (;;) {
    if (auto keystroke = keyboard().buffer.Take()) {
      phase_ = WebPhase::Running;
      return keystroke;
    }
    if (keys_.DeliverNext(keyboard())) continue;
    phase_ = WebPhase::WaitingForKey;
    browser::WaitForKeyEvent();
  }
}

void WebMachine::WaitForRequest() {
  while (keyboard().requests.load(std::memory_order_acquire) == 0) {
    if (keys_.DeliverNext(keyboard())) continue;
    phase_ = WebPhase::Paused;
    browser::WaitForKeyEvent();
  }
  phase_ = WebPhase::Running;
  // The time spent paused is not owed to the schedule.
  pacer_.Restart();
}

machine::TimeOfDay WebMachine::ReadTimeOfDay() {
  const machine::TimeOfDay time = clock_ ? *clock_ : ReadLocalTimeOfDay();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hour, time.minute, time.second,
                time.hundredth);
  browser::TellClock(text);
  return time;
}

void WebMachine::HandleKey(const PositionKeyInput& input) {
  for (const machine::KeyEvent& event : TranslatePositionKey(input)) keyboard().Handle(event);
}

bool WebMachine::Present() {
  const std::uint32_t version = screen().Version();
  if (presentedOnce_ && version == presentedVersion_) return false;
  presenter_.Collect(screen(), !presentedOnce_);
  presentedOnce_ = true;
  presentedVersion_ = version;
  const machine::Picture& shown = presenter_.shown();
  for (const machine::ScreenArea& area : presenter_.areas()) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * machine::kScreenWidth;
      for (int x = area.x; x < area.x + area.width; ++x) {
        const std::size_t at = row + static_cast<std::size_t>(x);
        rgba_[at] = kCanvasPalette[shown[at] & 15];
      }
    }
  }
  return !presenter_.areas().empty();
}

}  // namespace veldrim::host
