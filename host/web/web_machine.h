#pragma once
// The machine in a web page.
// The program runs on the page's one thread and gives the thread back to the browser in its waits.
// It does so while it keeps the pace between animation frames (or, unpaced, after each slice of
// work), while it waits for the closing dialogue's key, while its tone queue is full, and while it
// is paused. Meanwhile the page presents the screen once per animation frame when it changed, plays
// the speaker, and runs the keyboard handler on every key event, as the keyboard interrupt would.

#include <cstdint>
#include <vector>

#include "host/host_machine.h"
#include "host/keyboard/pc_keys.h"
#include "host/web/web_speaker.h"
#include "machine/changed_areas.h"

namespace veldrim::host {

// Where the run stands, for the page.
enum class WebPhase : int { Starting, Running, WaitingForKey, Paused, Ended };

class WebMachine final : public HostMachine {
 public:
  explicit WebMachine(RunSettings settings);

  machine::Speaker& speaker() override { return speaker_; }

  // The page's side, called between the program's waits.
  // Passes a key event through the keyboard handler into the buffer.
  void HandleKey(const PositionKeyInput& input);
  // Brings the page's picture up to date with the areas changed since the last call, and puts their
  // pixels in rgba(). Gives false when nothing changed.
  bool Present();
  const std::vector<machine::ScreenArea>& presentedAreas() const { return presenter_.areas(); }
  // The screen as the page shows it, one R, G, B, A byte each per pixel.
  const std::uint32_t* rgba() const { return rgba_.data(); }
  WebSpeaker& webSpeaker() { return speaker_; }
  WebPhase phase() const { return phase_; }
  void SetEnded() { phase_ = WebPhase::Ended; }

 protected:
  bool OpenDisplay() override;
  void RestoreDisplay() override;
  // Gives the page back to the browser until its next key event.
  bool WaitForKeyEvent(KeyWait wait) override;

 private:
  WebSpeaker speaker_;
  machine::ChangedAreaCollector presenter_;
  std::vector<std::uint32_t> rgba_;
  std::uint32_t presentedVersion_ = 0;
  bool presentedOnce_ = false;
  WebPhase phase_ = WebPhase::Starting;
};

}  // namespace veldrim::host
