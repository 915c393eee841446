#pragma once
// The machine in a web page.
// The program runs on the page's one thread and gives the thread back to the browser in its waits.
// It does so while it keeps the pace between animation frames (or, unpaced, after each slice of
// work), while it waits for the closing dialogue's key, while its tone queue is full, and while it
// is paused. Meanwhile the page presents the screen once per animation frame when it changed, plays
// the speaker, and hands over the key events. The presenter catches the screen up before it reads
// it, so the faces wait between frames.
//
// A key event that comes while the program waits for a key, or is paused, reaches the keyboard
// handler at once. One that comes while the animation runs reaches it at the key poll of the turn
// under way, after the turn's scripted keys, which is where a key script would deliver it. So
// every key typed is kept with its turn, and a script of them reproduces the run as it was seen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_machine.h"
#include "host/keyboard/pc_keys.h"
#include "host/keyboard/typed_keys.h"
#include "host/web/page_numbers.h"
#include "host/web/web_speaker.h"
#include "machine/changed_areas.h"

namespace veldrim::host {

class WebMachine final : public HostMachine {
 public:
  explicit WebMachine(RunSettings settings);

  // The page's side, called between the program's waits.
  // Hands a key event to the keyboard handler, now or at the turn's key poll.
  void HandleKey(const PositionKeyInput& input);
  // The run's key script so far: its own scripted keys and the keys typed, as the link to this run
  // carries them.
  std::string KeysSoFar() const { return typed_.Script(scriptKeys().script()); }
  // Brings the page's picture up to date with the areas changed since the last call. Gives false
  // when nothing changed.
  bool Present();
  const std::vector<machine::ScreenArea>& presentedAreas() const { return presenter_.areas(); }
  // The screen as the page shows it, one colour number a pixel: the page applies the palette
  // itself, on the graphics processor where it can.
  const machine::Picture& picture() const { return presenter_.shown(); }
  WebSpeaker& webSpeaker() { return speaker_; }
  WebPhase phase() const { return phase_; }
  void SetEnded() { phase_ = WebPhase::Ended; }

 protected:
  bool OpenDisplay() override;
  void RestoreDisplay() override;
  // Gives the page back to the browser until its next key event.
  bool WaitForKeyEvent(KeyWait wait) override;
  std::optional<machine::Keystroke> TakeKeystroke() override;

 private:
  // Hands the key events that came while the animation ran to the handler. Gives false when there
  // were none.
  bool DeliverWaitingKeys();
  void Deliver(const machine::KeyEvent& event);

  WebSpeaker speaker_;
  machine::ChangedAreaCollector presenter_;
  std::uint32_t presentedVersion_ = 0;
  bool presentedOnce_ = false;
  WebPhase phase_ = WebPhase::Starting;
  std::vector<machine::KeyEvent> waitingKeys_;
  TypedKeys typed_;
};

}  // namespace veldrim::host
