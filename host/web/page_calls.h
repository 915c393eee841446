#pragma once
// The web machine as the page's entry point sees it: made once, handed to the calls that the page's
// script makes into it between the program's waits, and the page told of a run refused or ended.

#include <cstddef>
#include <string_view>

#include "host/host_machine.h"

namespace veldrim::host {

// Makes the page's one machine and hands it to the page's calls (key events, the picture, the sound
// and the phase), which do nothing before. It is never destroyed, because the page reads its state
// after the end.
HostMachine& MakePageMachine(RunSettings settings);

// Shows the page that a parameter of its address means nothing: which one, where in its value the
// fault begins, and the refusal.
void ShowPageProblem(std::string_view parameter, std::size_t at, std::string_view refusal);

// Marks the run ended, for the page's phase, and tells the page the program's exit code.
void EndPageRun(int exitCode);

}  // namespace veldrim::host
