#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/host_platform.h"
#include "platform/posix/terminal_notes.h"
#include "platform/terminal_display.h"

namespace clogstat {
namespace {

// While it has drawn, an end by a signal leaves the terminal sane too.
class StandardOutputSink : public ByteSink {
 public:
  ~StandardOutputSink() override { NoteTerminalDrawn(false); }

  void Write(std::string_view bytes) override {
    if (!drawn_) NoteTerminalDrawn(drawn_ = true);
    while (!bytes.empty()) {
      const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;  // a terminal that is gone shows nothing more
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

 private:
  bool drawn_ = false;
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

// A terminal that TERM calls "dumb" (an editor's shell buffer, a serial
// console) has no cursor addressing: it is treated as no terminal.
std::unique_ptr<Display> MakeTerminalDisplay() {
  const char* terminal = std::getenv("TERM");
  if (!::isatty(STDOUT_FILENO) || (terminal != nullptr && std::string_view(terminal) == "dumb"))
    return nullptr;
  return std::make_unique<TerminalDisplay>(std::make_unique<StandardOutputSink>(),
                                           MonotonicMilliseconds);
}

}  // namespace clogstat
