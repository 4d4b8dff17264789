#pragma once
// The screen model shown on a terminal. While the program works the
// terminal is brought up to the model once per refresh interval; Flush shows
// the model exactly.

#include <cstdint>
#include <memory>

#include "platform/display.h"
#include "platform/terminal_renderer.h"

namespace clogstat {

class TerminalDisplay : public Display {
 public:
  // Milliseconds of a monotonic clock.
  using Ticks = std::int64_t (*)();
  static constexpr std::int64_t kRefreshInterval = 100;

  TerminalDisplay(std::unique_ptr<ByteSink> sink, Ticks ticks);
  // Leaves the terminal sane: attributes reset, cursor visible.
  ~TerminalDisplay() override;

  bool Due() override;
  void Refresh(const ScreenModel& model) override;
  // Shows the model with its current colours in force, so that what is
  // written to the terminal next appears at its cursor in its colours.
  void Flush(const ScreenModel& model) override;
  void Leave(int linesWritten) override;

 private:
  std::unique_ptr<ByteSink> sink_;
  TerminalRenderer renderer_;
  Ticks ticks_;
  std::int64_t nextRefresh_ = INT64_MIN;
};

}  // namespace clogstat
