#pragma once
// The calls the page's script makes into the web machine between the program's waits.

#include "host/web/web_machine.h"

namespace veldrim::host {

// Sets the machine that the page's calls go to: key events, the picture, the sound and the phase.
// Until a machine is set, the calls do nothing.
void SetPageMachine(WebMachine* machine);

}  // namespace veldrim::host
