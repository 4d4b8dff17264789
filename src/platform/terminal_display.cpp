/*
 * Joins an owned byte sink, a renderer and a clock into one display: Due paces the refreshes,
 * while the other calls pass to the renderer, which writes through the sink.
 */
#include "platform/terminal_display.h"

namespace clogstat {

TerminalDisplay::TerminalDisplay(std::unique_ptr<ByteSink> sink, Ticks ticks)
    : sink_(std::move(sink)), renderer_(*sink_), ticks_(ticks) {}

TerminalDisplay::~TerminalDisplay() { renderer_.Restore(); }

bool TerminalDisplay::Due() {
  const std::int64_t now = ticks_();
  if (now < nextRefresh_) return false;
  // Counted from now, not from the missed due time, so a long pause earns one refresh and not a
  // burst.
  nextRefresh_ = now + kRefreshInterval;
  return true;
}

void TerminalDisplay::Refresh(const ScreenModel& model) {
  renderer_.Refresh(model, AfterRefresh::TerminalColors);
}

void TerminalDisplay::Flush(const ScreenModel& model) {
  renderer_.Refresh(model, AfterRefresh::ModelColors);
}

void TerminalDisplay::Leave(int linesWritten) { renderer_.LeaveBelow(linesWritten); }

}  // namespace clogstat
