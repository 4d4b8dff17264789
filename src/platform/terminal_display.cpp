#include "platform/terminal_display.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/host_platform.h"

namespace clogstat {
namespace {

class StandardOutputSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;  // a terminal that is gone shows nothing more
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
};

// The coarse clock is a memory read, a few nanoseconds; its resolution of a
// few milliseconds is plenty for a refresh interval of 100.
std::int64_t MonotonicMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
  constexpr clockid_t kClock = CLOCK_MONOTONIC_COARSE;
#else
  constexpr clockid_t kClock = CLOCK_MONOTONIC;
#endif
  timespec now{};
  clock_gettime(kClock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TerminalDisplay::TerminalDisplay(std::unique_ptr<ByteSink> sink, Ticks ticks)
    : sink_(std::move(sink)), renderer_(*sink_), ticks_(ticks) {}

TerminalDisplay::~TerminalDisplay() { renderer_.Restore(); }

bool TerminalDisplay::Due() {
  const std::int64_t now = ticks_();
  if (now < nextRefresh_) return false;
  nextRefresh_ = now + kRefreshInterval;
  return true;
}

void TerminalDisplay::Refresh(const ScreenModel& model) {
  renderer_.Refresh(model, AfterRefresh::TerminalColors);
}

void TerminalDisplay::Flush(const ScreenModel& model) {
  renderer_.Refresh(model, AfterRefresh::ModelColors);
}

std::unique_ptr<Display> MakeTerminalDisplay() {
  if (!::isatty(STDOUT_FILENO)) return nullptr;
  return std::make_unique<TerminalDisplay>(std::make_unique<StandardOutputSink>(),
                                           MonotonicMilliseconds);
}

}  // namespace clogstat
