#include "host/web/web_machine.h"

#include <memory>
#include <utility>

#include "host/web/browser.h"

namespace veldrim::host {

namespace {

// Standard input and output are the page's keyboard and screen.
class PageConsole final : public machine::Console {
 public:
  bool InputIsConsole() const override { return true; }
  bool OutputIsConsole() const override { return true; }
  int PollInputChar() override { return kEnd; }
  int ReadInputChar() override { return kEnd; }
  void Write(std::string_view text) override { browser::WriteConsole(text); }
};

// The page's time: the browser's monotonic clock, waited on in animation frames. So the turns due
// by a frame run once that frame has been shown.
class FrameClock final : public PacerClock {
 public:
  // An unpaced slice of work lasts about this long, so that the page still shows every frame.
  static constexpr std::int64_t kSliceNs = 8'000'000;

  std::int64_t NowNs() override { return static_cast<std::int64_t>(browser::NowMs() * 1e6); }
  void SleepUntilNs(std::int64_t deadlineNs) override {
    do {
      browser::WaitForFrame();
    } while (NowNs() < deadlineNs);
  }
  std::int64_t UnpacedSliceNs() const override { return kSliceNs; }
  void Yield() override { browser::Yield(); }
};

}  // namespace

WebMachine::WebMachine(RunSettings settings)
    : HostMachine(std::make_unique<PageConsole>(), std::move(settings),
                  std::make_unique<FrameClock>()) {
  SetSpeaker(speaker_);
  PresentOnlyCaughtUp();
}

bool WebMachine::OpenDisplay() {
  // The scene is built by now, so its start time is known. The page's link to this run names it.
  if (const auto& clock = seededClock()) browser::TellClock(machine::FormatTimeOfDay(*clock));
  browser::ShowScreen(true);
  phase_ = WebPhase::Running;
  return true;
}

void WebMachine::RestoreDisplay() {
  browser::ShowScreen(false);
}

bool WebMachine::WaitForKeyEvent(KeyWait wait) {
  // Keys that came before the wait may be what it waits for.
  if (DeliverWaitingKeys()) return true;
  phase_ = wait == KeyWait::Keystroke ? WebPhase::WaitingForKey : WebPhase::Paused;
  browser::WaitForKeyEvent();
  phase_ = WebPhase::Running;
  return true;
}

std::optional<machine::Keystroke> WebMachine::TakeKeystroke() {
  DeliverWaitingKeys();
  return keyboard().buffer.Take();
}

void WebMachine::HandleKey(const PositionKeyInput& input) {
  // In a wait the key reaches the handler at once; while the animation runs it waits for the turn's
  // key poll.
  const bool inKeyWait = phase_ == WebPhase::WaitingForKey || phase_ == WebPhase::Paused;
  for (const machine::KeyEvent& event : TranslatePositionKey(input)) {
    if (inKeyWait) {
      Deliver(event);
    } else {
      waitingKeys_.push_back(event);
    }
  }
}

bool WebMachine::DeliverWaitingKeys() {
  if (waitingKeys_.empty()) return false;
  for (const machine::KeyEvent& event : waitingKeys_) Deliver(event);
  waitingKeys_.clear();
  return true;
}

void WebMachine::Deliver(const machine::KeyEvent& event) {
  typed_.Note(turns(), scriptKeys().delivered(), event, keyboard());
  keyboard().Handle(event);
}

bool WebMachine::Present() {
  // The faces wait between frames; this is the frame's look.
  CatchUpScreen();
  const std::uint32_t version = screen().Version();
  if (presentedOnce_ && version == presentedVersion_) return false;
  presenter_.Collect(screen(), !presentedOnce_);
  presentedOnce_ = true;
  presentedVersion_ = version;
  return !presenter_.areas().empty();
}

}  // namespace veldrim::host
