/*
 * Redraws one terminal line in place while a run goes on. Each turn passes two gates, a turn count
 * and then a deadline, before a line is formatted and written straight to the descriptor. The end
 * of the run erases the line, but only if one was drawn.
 */
#include "capture/progress_line.h"

#include "host/os/descriptor.h"

namespace veldrim::capture {

namespace {

constexpr auto kRefresh = std::chrono::milliseconds(250);
// The clock is read only once in this many turns, so that most turns cost no clock read.
constexpr std::int64_t kTurnsBetweenLooks = 4096;

// A write may take only part of the text, so the loop sends the rest. An error or a zero ends it
// without a report, and the run goes on.
void Put(int fd, const char* text, int length) {
  while (length > 0) {
    const long put = os::WriteSome(fd, text, static_cast<std::size_t>(length));
    if (put <= 0) return;
    text += put;
    length -= static_cast<int>(put);
  }
}

}  // namespace

ProgressLine::ProgressLine(std::int64_t totalTurns, const Recorder* recording, int fd)
    : totalTurns_(totalTurns),
      recording_(recording),
      fd_(fd),
      active_(totalTurns > 0 && os::IsTerminal(fd)),
      start_(Clock::now()),
      nextRefresh_(start_ + kRefresh) {}

void ProgressLine::OnTurn(std::int64_t turn, const machine::Screen&) {
  if (!active_ || turn % kTurnsBetweenLooks != 0) return;
  if (Clock::now() < nextRefresh_) return;
  nextRefresh_ = Clock::now() + kRefresh;
  Show(turn);
}

void ProgressLine::Show(std::int64_t turn) {
  // The rate is the average since the start, not since the last refresh: turn 8192 of 40960 after
  // 2 s gives 4096 turns a second, 20% and 8 s left.
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(turn) / seconds : 0;
  const double left = rate > 0 ? static_cast<double>(totalTurns_ - turn) / rate : 0;
  char frames[64] = "";
  if (recording_) {
    const std::int64_t written = recording_->frames();
    std::snprintf(frames, sizeof frames, ", %lld frames (%.0f/s)", static_cast<long long>(written),
                  seconds > 0 ? static_cast<double>(written) / seconds : 0.0);
  }
  char line[224];
  const int length = std::snprintf(
      line, sizeof line, "\rveldrim: turn %lld of %lld (%d%%), %.2f M turns/s%s, %.0f s left\x1b[K",
      static_cast<long long>(turn), static_cast<long long>(totalTurns_),
      static_cast<int>(100 * turn / totalTurns_), rate / 1e6, frames, left < 0 ? 0 : left);
  Put(fd_, line, length < static_cast<int>(sizeof line) ? length : static_cast<int>(sizeof line));
  shown_ = true;
}

void ProgressLine::OnEnd(const machine::Picture&) {
  Clear();
}

void ProgressLine::Clear() {
  if (!shown_) return;
  Put(fd_, "\r\x1b[K", 4);
  shown_ = false;
}

}  // namespace veldrim::capture
