// The drawing cost per record of the scan: the resume search redraws the
// clock panel and the searching field for every record, the main loop the
// current caller for every caller record. Compare with the scan's own cost
// per record (scan_bench) for what drawing adds to a run.

#include <benchmark/benchmark.h>

#include <ctime>

#include "platform/host_platform.h"
#include "platform/terminal_display.h"
#include "run/context.h"
#include "support/memory_file_system.h"

namespace clogstat {
namespace {

class NullSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

std::int64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The real clock, headless (range 0) or with a terminal display (range 1).
struct DrawnScreen {
  explicit DrawnScreen(const benchmark::State& state)
      : display(state.range(0) ? std::make_unique<TerminalDisplay>(std::make_unique<NullSink>(),
                                                                   MonotonicMilliseconds)
                               : nullptr),
        context({files, *clock, *streams, display.get()}) {
    context.screen.ShowTitleScreen();
    context.screen.ShowStartInfo("06-01-94", 1000);
  }
  MemoryFileSystem files;
  std::unique_ptr<Clock> clock = MakeSystemClock();
  std::unique_ptr<StandardStreams> streams = MakeStandardStreams();
  std::unique_ptr<Display> display;
  Context context;
};

void BM_ResumeSearchRecord(benchmark::State& state) {
  DrawnScreen screen(state);
  single caller = 1000;
  int record = 0;
  for (auto _ : state) {
    screen.context.screen.DrawClockPanel();
    if (++record % 9 == 0) ++caller;  // a caller record in about nine
    screen.context.screen.ShowSearching(caller);
  }
}
BENCHMARK(BM_ResumeSearchRecord)->Arg(0)->Arg(1);

void BM_CallerRecord(benchmark::State& state) {
  DrawnScreen screen(state);
  single caller = 1000;
  for (auto _ : state) {
    ++caller;
    screen.context.screen.ShowCurrentCaller(caller, caller - 1000);
  }
}
BENCHMARK(BM_CallerRecord)->Arg(0)->Arg(1);

}  // namespace
}  // namespace clogstat
