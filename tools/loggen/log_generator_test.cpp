// The generated logs: deterministic, of the size asked for, cut at caller
// lines, and counted by clogstat's scan exactly as the generator says.

#include "loggen/log_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scan/log_reader.h"
#include "scan/state_file.h"
#include "support/failure_of.h"
#include "support/memory_board.h"
#include "text/number_parse.h"

namespace clogstat {
namespace {

using loggen::GenerateLog;
using loggen::GeneratorOptions;

// Joins the slots with single spaces and no leading one, the form in which the scan test compares
// them with TotalsLine.
std::string SlotsLine(const loggen::ExpectedCounts& counts) {
  std::string line;
  for (const auto value : counts.slots)
    line.append(line.empty() ? "" : " ").append(std::to_string(value));
  return line;
}

// The caller numbers of the caller lines, in log order.
std::vector<long> CallerNumbers(const loggen::GeneratedLog& log) {
  std::vector<long> numbers;
  // Skips the 8 bytes of "Caller #" and reads the 7 columns that hold the number, however many
  // digits it has.
  for (const std::size_t offset : log.callerOffsets)
    numbers.push_back(
        static_cast<long>(ParseNumber(std::string_view(log.bytes).substr(offset + 8, 7))));
  return numbers;
}

TEST(LogGenerator, SameOptionsGiveTheSameLog) {
  const GeneratorOptions options{.seed = 5, .targetBytes = 20000, .firstCaller = 1, .nodes = 3};
  EXPECT_EQ(GenerateLog(options).bytes, GenerateLog(options).bytes);
  GeneratorOptions other = options;
  other.seed = 6;
  EXPECT_NE(GenerateLog(options).bytes, GenerateLog(other).bytes);
}

TEST(LogGenerator, StopsAtTheFirstSessionThatReachesTheTargetSize) {
  for (const std::uint64_t target : {1ull, 100ull, 5000ull, 300000ull}) {
    const auto log = GenerateLog({.seed = target, .targetBytes = target});
    EXPECT_GE(log.bytes.size(), target);
    EXPECT_EQ(log.counts.bytes, log.bytes.size());
    // The header is 58 bytes: 48 of text, 8 of date and CR LF. It alone meets a target of 1, so
    // that log has no caller line and 0 is used here.
    const std::size_t lastBlock = log.callerOffsets.empty() ? 0 : log.callerOffsets.back();
    // A session starts only while the log is below the target, and one node has at most one
    // session waiting, so even the last block begins before the target.
    EXPECT_LT(lastBlock, std::max<std::size_t>(target, 58)) << target;
  }
}

TEST(LogGenerator, CallerLinesBeginTheBlocksAfterTheHeader) {
  const auto log = GenerateLog({.seed = 9, .targetBytes = 50000, .firstCaller = 1041});
  ASSERT_FALSE(log.callerOffsets.empty());
  EXPECT_EQ(log.bytes.find("\r\n") + 2, log.callerOffsets[0]);
  EXPECT_EQ(log.bytes.substr(48, 8), log.counts.startDate);
  for (const std::size_t offset : log.callerOffsets) {
    EXPECT_EQ(log.bytes.substr(offset, 8), "Caller #");
    // The first block follows the header line; the later ones follow a separator of 79 hyphens and
    // CR LF, 81 bytes.
    if (offset > log.callerOffsets[0]) {
      EXPECT_EQ(log.bytes.substr(offset - 81, 81), std::string(79, '-') + "\r\n");
    }
  }
  const std::vector<long> numbers = CallerNumbers(log);
  for (std::size_t i = 0; i < numbers.size(); ++i)
    EXPECT_EQ(numbers[i], 1041 + static_cast<long>(i));
  EXPECT_EQ(log.counts.callers, numbers.size());
}

TEST(LogGenerator, SeveralNodesWriteBlocksInLogOffOrder) {
  const auto log = GenerateLog({.seed = 4, .targetBytes = 100000, .firstCaller = 1, .nodes = 4});
  const std::vector<long> numbers = CallerNumbers(log);
  // Blocks come in log-off order, so a later caller who leaves sooner is written first.
  EXPECT_FALSE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_EQ(std::set<long>(numbers.begin(), numbers.end()).size(), numbers.size());
  // Numbers start at 1, so with no duplicates a highest number equal to the count means that no
  // caller was lost.
  EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), static_cast<long>(numbers.size()));
  EXPECT_NE(log.bytes.find("(Node 4)"), std::string::npos);
}

TEST(LogGenerator, CallerNumbersStopAtSevenDigits) {
  for (int nodes : {1, 3}) {
    // 9999990 to 9999999 leaves ten callers, and the target of 1 MiB is more than they fill, so
    // the numbers run out first.
    const auto log =
        GenerateLog({.seed = 1, .targetBytes = 1 << 20, .firstCaller = 9999990, .nodes = nodes});
    const std::vector<long> numbers = CallerNumbers(log);
    EXPECT_EQ(numbers.size(), 10u) << nodes;
    // The maximum is taken because with three nodes the last block need not hold the highest
    // number.
    EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), 9999999) << nodes;
  }
}

TEST(LogGenerator, HoldsSpeedsOfEveryClassAndOfNone) {
  const auto log = GenerateLog({.seed = 2, .targetBytes = 200000});
  // 300, 19200 and 28800 have no slot of their own; the " bps" keeps 1200 from matching 12000.
  for (const char* speed : {"300 bps", "1200 bps", "2400 bps", "4800 bps", "9600 bps", "12000 bps",
                            "14400 bps", "16800 bps", "19200 bps", "28800 bps"})
    EXPECT_NE(log.bytes.find(std::string("Speed: ") + speed), std::string::npos) << speed;
}

// A first run's scan over the log, from a state file of zeros.
TEST(LogGenerator, CountsAreWhatTheScanCounts) {
  for (int nodes : {1, 2, 5}) {
    for (std::uint64_t seed : {1, 2, 3}) {
      const auto log =
          GenerateLog({.seed = seed, .targetBytes = 150000, .firstCaller = 77, .nodes = nodes});
      testing::MemoryBoard board;
      board.fileSystem.SetFile(testing::kLogPath, log.bytes);
      Context& context = board.NewRun();
      context.board.workDir = "C:\\SF\\WORK";
      // The scan is expected to end with this failure once the log runs out, so the totals and
      // dates are read from the context afterwards.
      EXPECT_EQ(testing::FailureOf([&] { ScanCallersLog(context); }),
                FailureCode::InputPastEndOfFile);
      EXPECT_EQ(testing::TotalsLine(context.totals), SlotsLine(log.counts)) << nodes << " " << seed;
      EXPECT_EQ(context.scan.startDate, log.counts.startDate);
      EXPECT_EQ(context.scan.startCaller, log.counts.startCaller);
      EXPECT_EQ(context.scan.lastDate, log.counts.lastDate);
    }
  }
}

TEST(LogGenerator, FormatCountsNamesEveryValue) {
  loggen::ExpectedCounts counts;
  counts.slots[loggen::kLastCaller] = 1046;
  counts.startDate = "06-01-94";
  counts.startCaller = 1041;
  counts.lastDate = "06-02-94";
  counts.callers = 6;
  counts.bytes = 2814;
  // kLastCaller is the first of the 19 slots, so its value leads the line and 18 zeros follow.
  EXPECT_EQ(loggen::FormatCounts(counts),
            "slots: 1046 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nstart-date: 06-01-94\n"
            "start-caller: 1041\nlast-date: 06-02-94\ncallers: 6\nbytes: 2814\n");
}

}  // namespace
}  // namespace clogstat
