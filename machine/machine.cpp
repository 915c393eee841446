/*
 * Carries the program through the graphics mode and its turns, calling the registered observers
 * and stage hooks on the program's thread. Observers are called in the order they were added, both
 * within a turn and at the end.
 */
#include "machine/machine.h"

#include <utility>

namespace veldrim::machine {

Machine::Machine(std::unique_ptr<Console> console)
    : console_(std::move(console)), text_(screen_), finalPicture_(std::make_unique<Picture>()) {}

bool Machine::EnterGraphicsMode() {
  screen_.Fill(0);
  text_.Reset();
  // Publishes the clearing before the display opens, so a presenter's first look finds it named.
  screen_.MarkChanged();
  if (!OpenDisplay()) return false;
  screen_.SetOpen(true);
  return true;
}

void Machine::RestoreStartScreen() {
  // The copy comes first because OnEnd receives it.
  screen_.CopyTo(*finalPicture_);
  for (TurnObserver* observer : observers_) {
    if (observer) observer->OnEnd(*finalPicture_);
  }
  screen_.SetOpen(false);
  RestoreDisplay();
}

std::optional<Keystroke> Machine::PollKeystroke() {
  RunTurnWork();
  return TakeKeystroke();
}

void Machine::RunTurnWork() {
  RunHook(TurnStage::Pace);
  for (TurnObserver* observer : observers_) {
    if (observer) observer->OnTurn(turns_, screen_);
  }
  // Runs before PollKeystroke takes a key, so a keystroke this hook pushes can be taken in the
  // same turn.
  RunHook(TurnStage::Keys);
  RunHook(TurnStage::Clock);
}

void Machine::NotifyKeyWait(bool begins) {
  for (TurnObserver* observer : observers_) {
    if (!observer) continue;
    if (begins) {
      observer->OnKeyWaitBegin(screen_);
    } else {
      observer->OnKeyWaitEnd();
    }
  }
}

bool Machine::ScreenIsWatched() const {
  // The screen tracks changes only when the machine has a presenter.
  if (screen_.TracksChanges() && !presentsCaughtUp_) return true;
  for (const TurnObserver* observer : observers_) {
    if (observer && observer->WatchesScreen()) return true;
  }
  return false;
}

// The fifth observer gets false. One added twice fills two slots and is called twice.
bool Machine::AddObserver(TurnObserver* observer) {
  for (TurnObserver*& slot : observers_) {
    if (!slot) {
      slot = observer;
      return true;
    }
  }
  return false;
}

}  // namespace veldrim::machine
