#pragma once
// The numbers that the program and its page (host/web/page/) pass between them.
// The page's copy, page_numbers.js, is written from these as the page is built
// (app/page_numbers_main.cpp), so the two cannot drift apart.

namespace veldrim::host {

// The kinds of the program's wait, which the page ends.
enum class WaitKind : int { Yield = 0, Frame = 1, KeyEvent = 2, Timer = 3 };

// Where the run stands, for the page.
enum class WebPhase : int { Starting = 0, Running = 1, WaitingForKey = 2, Paused = 3, Ended = 4 };

// The room for each of a key event's code and text, its terminating zero included, where the page
// writes them for the program.
inline constexpr int kKeyTextBytes = 64;

}  // namespace veldrim::host
