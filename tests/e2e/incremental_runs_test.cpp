// The property a sysop relies on most: run every night over a log that has
// grown, and the totals are those of one run over the whole log. The runs
// are whole runs of the program on a board held in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "loggen/log_generator.h"
#include "platform/file_system.h"
#include "support/generated_counts.h"
#include "support/hostile_lines.h"
#include "support/memory_board.h"

namespace clogstat {
namespace {

using testing::MemoryBoard;
using testing::SlotsLine;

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

// Random byte positions of the log, in order, then its end: mid-line and
// mid-block, and most of them just past a carriage return, a line feed or a
// line feed and carriage return, where a line may or may not have ended.
std::vector<std::size_t> ByteCuts(const std::string& log, std::mt19937_64& random) {
  std::vector<std::size_t> cuts;
  const std::size_t count = 1 + random() % 16;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = random() % (log.size() + 1);
    const std::size_t stop = std::array{log.find('\r', at), log.find('\n', at),
                                        log.find("\n\r", at) + 1, at - 1}[random() % 4];
    cuts.push_back(std::min(stop, log.size() - 1) + 1);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.push_back(log.size());
  return cuts;
}

// The host appends as callers log off, on boards of several nodes too, and a
// run may come at any byte of it: the runs together count exactly what one
// run over the whole log counts, hostile lines and all, and for the host's
// own lines what the generator put in. Runs that follow at once find
// nothing more, and nothing stays behind but the board's files.
TEST(IncrementalRuns, RunsAtAnyByteOfAGrowingLogCountAsOneRunOverTheWhole) {
  std::mt19937_64 random(20261223);
  int runs = 0;
  for (std::uint64_t trial = 0; trial < 60; ++trial) {
    const int nodes = std::array{1, 2, 4}[trial % 3];
    const bool hostile = trial % 2 == 1;
    const auto generated =
        loggen::GenerateLog({.seed = 1000 + trial,
                             .targetBytes = 3000 + random() % 30000,
                             .firstCaller = static_cast<std::uint32_t>(1 + random() % 3000),
                             .nodes = nodes});
    const std::string log =
        hostile ? testing::WithHostileLines(generated.bytes, random, 3) : generated.bytes;
    const int runsAtOnce = trial % 4 == 0 ? 4 : 1;
    MemoryBoard board;
    for (const std::size_t cut : ByteCuts(log, random)) {
      board.fileSystem.SetFile(testing::kLogPath, log.substr(0, cut));
      for (int run = 0; run < runsAtOnce; ++run, ++runs)
        ASSERT_EQ(board.Run(), 0) << "trial " << trial << " cut " << cut;
    }
    const std::string where = "trial " + std::to_string(trial) + ", nodes " +
                              std::to_string(nodes) + (hostile ? ", hostile" : "");
    EXPECT_EQ(board.StateLine(), OneRun(log)) << where;
    if (!hostile) {
      EXPECT_EQ(board.StateLine(), SlotsLine(generated.counts)) << where;
    }
    for (const std::string& path : board.fileSystem.FilePaths())
      EXPECT_FALSE(IsTemporaryName(path)) << where << ": " << path;
  }
  EXPECT_GE(runs, 200);
}

}  // namespace
}  // namespace clogstat
