#pragma once
// The few things that the web machine asks of the browser.
// Only browser.cpp speaks to the browser; the rest of host/web is plain C++.

#include <cstddef>
#include <string_view>

namespace veldrim::host::browser {

// Milliseconds of the browser's monotonic clock.
double NowMs();

// The program's waits. Each gives the page back to the browser until the wait ends, so that the
// page presents, plays the sound and takes keys; the program's stack is put aside meanwhile. A key
// event ends every wait but the yield and the timer, which end on their own.
void Yield();            // as soon as the browser has had its turn
void WaitForFrame();     // until the next animation frame has been shown
void WaitForKeyEvent();  // until a key event (or forever)
void WaitMs(double ms);  // about this long

// Sets what the page shows: the 640x480 screen, or the end of the run once the program has given
// the screen back.
void ShowScreen(bool graphics);
// Text the program writes to the console while no graphics screen is shown.
void WriteConsole(std::string_view text);
// Tells the page the time of day the run was seeded with, as "HH:MM:SS.hh", for the link to this
// run.
void TellClock(std::string_view clock);
// Shows a fault in the page's address, for which the run does not start: the refusal of the value
// of `parameter`, whose fault begins at character `at` of it (counted from 0).
void ShowProblem(std::string_view parameter, std::size_t at, std::string_view refusal);
// Tells the page that the program has ended.
void ProgramEnded(int exitCode);

}  // namespace veldrim::host::browser
