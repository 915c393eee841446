#pragma once
// The machine in a web page. The program runs on the page's one thread and gives it back to the
// browser in its waits: the pace between animation frames (or, unpaced, after each slice of work),
// the closing dialogue's key, a full tone queue and the pause. Meanwhile the page presents the
// screen once per animation frame, only when it changed, plays the speaker and runs the keyboard
// handler on every key event, as the keyboard interrupt would.

#include <cstdint>
#include <optional>
#include <vector>

#include "host/key_script.h"
#include "host/key_script_feeder.h"
#include "host/pc_keys.h"
#include "host/turn_pacer.h"
#include "host/web/web_speaker.h"
#include "machine/changed_areas.h"
#include "machine/machine.h"

namespace veldrim::host {

// Keeps the turns to the pace: paced, it runs the turns due by now and then waits for the next
// animation frame; unpaced, it gives the page back after every slice of work.
class WebPacer final : public machine::TurnHook {
 public:
  // Unpaced, a slice of work lasts about this long: the page still shows every frame.
  static constexpr double kSliceMs = 8;
  // The most a late run may be behind its schedule; anything beyond is dropped.
  static constexpr double kMaxLagMs = 50;

  explicit WebPacer(Pace pace);
  void BeforeKeyPoll(machine::KeyboardState&) override;
  // Starts the schedule afresh at the next turn, after the program waited for the user.
  void Restart() { started_ = false; }

 private:
  Pace pace_;
  int turnsToCheck_ = 1;
  bool started_ = false;
  double baseMs_ = 0;
  double turnsSinceBase_ = 0;
};

// Where the run stands, for the page.
enum class WebPhase : int { Starting, Running, WaitingForKey, Paused, Ended };

class WebMachine final : public machine::Machine {
 public:
  WebMachine(KeyScript script, std::optional<machine::TimeOfDay> clock, Pace pace);

  machine::Speaker& speaker() override { return speaker_; }
  bool EnterGraphicsMode() override;
  std::optional<machine::Keystroke> WaitKeystroke() override;
  void WaitForRequest() override;
  machine::TimeOfDay ReadTimeOfDay() override;

  // The page's side, between the program's waits.
  // A key event, through the keyboard handler into the buffer.
  void HandleKey(const PositionKeyInput& input);
  // Brings the page's picture up to date: the areas changed since the last call, their pixels in
  // rgba(); false when nothing changed.
  bool Present();
  const std::vector<machine::ScreenArea>& presentedAreas() const { return presenter_.areas(); }
  // The screen as the page shows it, one R, G, B, A byte each per pixel.
  const std::uint32_t* rgba() const { return rgba_.data(); }
  WebSpeaker& webSpeaker() { return speaker_; }
  WebPhase phase() const { return phase_; }
  void SetEnded() { phase_ = WebPhase::Ended; }

 protected:
  void RestoreDisplay() override;

 private:
  KeyScriptFeeder keys_;
  std::optional<machine::TimeOfDay> clock_;
  WebPacer pacer_;
  WebSpeaker speaker_;
  machine::ChangedAreaCollector presenter_;
  std::vector<std::uint32_t> rgba_;
  std::uint32_t presentedVersion_ = 0;
  bool presentedOnce_ = false;
  WebPhase phase_ = WebPhase::Starting;
};

}  // namespace veldrim::host
