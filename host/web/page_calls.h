#pragma once
// The calls the page's script makes into the web machine between the program's waits.

#include "host/web/web_machine.h"

namespace veldrim::host {

// The machine that the page's calls (key events, the picture, the sound, the phase) go to; until
// one is set they do nothing.
void SetPageMachine(WebMachine* machine);

}  // namespace veldrim::host
