#pragma once
// What the Windows screensaver asks and tells its user in windows: its settings dialog, and a
// message box for a fault, since a program with no console shows nothing on its streams.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/picture/layout.h"

namespace veldrim::host {

// The saver's settings as the dialog shows them.
struct SaverChoices {
  std::string sceneMinutes;  // as typed, checked by the caller
  Scaling scaling = Scaling::Sharp;
  bool sound = false;
};

// Says what is wrong with the choices, or nothing when they are fine.
using SaverChoicesCheck = std::function<std::string(const SaverChoices&)>;

// Shows the settings dialog, filled from `choices`, over the window `owner` (none: on its own) and
// waits for its end. OK gives true with the choices in `choices`, unless `check` finds a fault,
// which is shown while the dialog stays; Cancel or closing it gives false and leaves `choices` as
// it was.
bool AskSaverChoices(SaverChoices& choices, std::optional<std::uintptr_t> owner,
                     const SaverChoicesCheck& check);

// Shows `text` in a message box with the program's name, and waits for it to be closed.
void ShowSaverMessage(const std::string& text);

}  // namespace veldrim::host
