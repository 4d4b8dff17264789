// The property a sysop relies on most: run every night over a log that has
// grown, and the totals are those of one run over the whole log. The runs
// are whole runs of the program on a board held in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "loggen/log_generator.h"
#include "support/memory_board.h"

namespace clogstat {
namespace {

using testing::MemoryBoard;

std::string SlotsLine(const loggen::ExpectedCounts& counts) {
  std::string line;
  for (const auto value : counts.slots) line += (line.empty() ? "" : " ") + std::to_string(value);
  return line;
}

// The state after one run over the whole log on a new board.
std::string OneRun(const std::string& log) {
  MemoryBoard board;
  board.fileSystem.SetFile(testing::kLogPath, log);
  EXPECT_EQ(board.Run(), 0);
  return board.StateLine();
}

TEST(IncrementalRuns, GrowingLogCountsAsOneRunOverTheWhole) {
  std::mt19937_64 random(20240611);
  int splits = 0;
  for (std::uint64_t trial = 0; trial < 25; ++trial) {
    const auto log =
        loggen::GenerateLog({.seed = trial,
                             .targetBytes = 4000 + random() % 40000,
                             .firstCaller = static_cast<std::uint32_t>(1 + random() % 5000)});
    // Cuts at caller lines (the same one twice now and then: a night without callers).
    std::vector<std::size_t> cuts;
    const std::size_t versions = 2 + random() % 8;
    for (std::size_t i = 0; i < versions; ++i)
      cuts.push_back(log.callerOffsets[random() % log.callerOffsets.size()]);
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(log.bytes.size());

    MemoryBoard board;  // no configuration, no state file: the first run writes both
    for (const std::size_t cut : cuts) {
      board.fileSystem.SetFile(testing::kLogPath, log.bytes.substr(0, cut));
      ASSERT_EQ(board.Run(), 0) << "trial " << trial << " cut " << cut;
      ++splits;
    }
    EXPECT_EQ(board.StateLine(), SlotsLine(log.counts)) << "trial " << trial;
    EXPECT_EQ(OneRun(log.bytes), SlotsLine(log.counts)) << "trial " << trial;
  }
  EXPECT_GE(splits, 100);
}

}  // namespace
}  // namespace clogstat
