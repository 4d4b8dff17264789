// The threads a long scan starts follow the CPUs the run may use: the scan
// of a first run, on a thread whose affinity mask allows one CPU, two, or
// more, counts the process's threads while it draws the panel.

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "loggen/log_generator.h"
#include "platform/usable_cpus.h"
#include "scan/chunked_scan.h"
#include "scan/log_reader.h"
#include "scan/state_file.h"
#include "support/memory_board.h"

namespace clogstat {
namespace {

int ProcessThreads() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// Counts the process's threads at every refresh, due at every question (a
// chunk's notes ask a few times): the most seen.
class ThreadCountingDisplay : public Display {
 public:
  bool Due() override { return true; }
  void Refresh(const ScreenModel&) override { most = std::max(most, ProcessThreads()); }
  void Flush(const ScreenModel&) override {}
  void Leave(int) override {}
  int most = 0;
};

// The threads beside the scan's own that a first run's scan over the log
// starts on a thread allowed only the given CPUs.
int WorkersStarted(const std::string& log, const std::vector<int>& cpus) {
  int workers = -1;
  std::thread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpus) CPU_SET(cpu, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    testing::MemoryBoard board;
    board.fileSystem.SetFile(testing::kLogPath, log);
    std::string state;
    for (int i = 0; i < RunTotals::kSlots; ++i) state += FormatPrintedNumber(0) + "\r\n";
    board.fileSystem.SetFile(testing::kStateFilePath, state);
    ThreadCountingDisplay display;
    Context context(Platform{board.faults, board.clock, board.streams, &display});
    context.board.workDir = "C:\\SF\\WORK";
    context.screen.ShowTitleScreen();
    LoadState(context);
    const int before = ProcessThreads();
    EXPECT_THROW(ScanCallersLog(context), RunFailure);  // the end of the data
    workers = display.most - before;
  }).join();
  return workers;
}

TEST(WorkerThreads, FollowTheAffinityMask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  std::vector<int> mask;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) mask.push_back(cpu);
  const int all = UsableCpus();
  const std::string log = loggen::GenerateLog({.seed = 22, .targetBytes = 6 << 20}).bytes;
  for (const std::size_t n : {std::size_t{1}, std::size_t{2}, mask.size()}) {
    if (n > mask.size()) continue;
    const std::vector<int> cpus(mask.begin(), mask.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(WorkersStarted(log, cpus), WorkersForCpus(std::min(static_cast<int>(n), all)))
        << n << " CPUs allowed";
  }
}

TEST(WorkerThreads, OneFewerThanTheCpusAndAtMostThree) {
  const int cases[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {15, 3}, {0, 0}};
  for (const auto& [cpus, workers] : cases) EXPECT_EQ(WorkersForCpus(cpus), workers) << cpus;
}

}  // namespace
}  // namespace clogstat
#endif
