/*
 * Passes the program's requests to the page's script: plain C++ functions wrap EM_JS bridges,
 * which call methods of Module.veldrimPage. The four waits go through one bridge that suspends the
 * program until the page calls wake; the other bridges return at once. Text crosses as
 * zero-terminated UTF-8 and is decoded during the call.
 */
#include "host/web/browser.h"

#include <emscripten.h>

#include <string>

#include "host/web/page_numbers.h"

// The page's script (page.js) sets up Module.veldrimPage before the program starts. These functions
// call it.

// Asyncify puts the program's stack aside while the page waits and resumes it from wake().
EM_JS(void, veldrim_page_wait, (int kind, double ms),
      { Asyncify.handleSleep(function(wake) { Module.veldrimPage.wait(kind, ms, wake); }); });
EM_JS(void, veldrim_page_show_screen, (int graphics),
      { Module.veldrimPage.showScreen(graphics != 0); });
EM_JS(void, veldrim_page_write_console, (const char* text),
      { Module.veldrimPage.writeConsole(UTF8ToString(text)); });
EM_JS(void, veldrim_page_tell_clock, (const char* clock),
      { Module.veldrimPage.tellClock(UTF8ToString(clock)); });
EM_JS(void, veldrim_page_show_problem, (const char* parameter, double at, const char* refusal),
      { Module.veldrimPage.showProblem(UTF8ToString(parameter), at, UTF8ToString(refusal)); });
EM_JS(void, veldrim_page_program_ended, (int exitCode),
      { Module.veldrimPage.programEnded(exitCode); });

namespace veldrim::host::browser {

namespace {

// The kind crosses as its number in WaitKind. Only the timer wait gives a time; the others pass 0.
void Wait(WaitKind kind, double ms) {
  veldrim_page_wait(static_cast<int>(kind), ms);
}

}  // namespace

double NowMs() {
  return emscripten_get_now();
}

void Yield() {
  Wait(WaitKind::Yield, 0);
}

void WaitForFrame() {
  Wait(WaitKind::Frame, 0);
}

void WaitForKeyEvent() {
  Wait(WaitKind::KeyEvent, 0);
}

void WaitMs(double ms) {
  Wait(WaitKind::Timer, ms);
}

void ShowScreen(bool graphics) {
  veldrim_page_show_screen(graphics ? 1 : 0);
}

void WriteConsole(std::string_view text) {
  // A string_view need not end in a zero, which UTF8ToString looks for, hence the copy. The
  // temporary lives until the call returns, when the script already has its own string.
  veldrim_page_write_console(std::string(text).c_str());
}

void TellClock(std::string_view clock) {
  veldrim_page_tell_clock(std::string(clock).c_str());
}

void ShowProblem(std::string_view parameter, std::size_t at, std::string_view refusal) {
  // A double holds whole numbers exactly up to 2^53, so the position arrives unrounded.
  veldrim_page_show_problem(std::string(parameter).c_str(), static_cast<double>(at),
                            std::string(refusal).c_str());
}

void ProgramEnded(int exitCode) {
  veldrim_page_program_ended(exitCode);
}

}  // namespace veldrim::host::browser
