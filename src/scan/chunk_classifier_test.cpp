// Every way of classifying a chunk this processor allows gives what the one
// for any processor gives, to the count and the note: over generated logs,
// with hostile lines and bytes, cut at line ends and anywhere.

#include "scan/chunk_classifier.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "loggen/log_generator.h"
#include "support/hostile_lines.h"

namespace clogstat {
namespace {

struct Classified {
  bool taken = false;
  ChunkOutcome outcome;
};

Classified ClassifyWith(ChunkClassification way, const std::string& chunk) {
  std::string buffer = chunk + std::string(kChunkSlack, '\0');
  Classified result;
  result.taken = way(buffer, chunk.size(), result.outcome);
  return result;
}

void ExpectSame(const Classified& a, const Classified& b, const std::string& where) {
  ASSERT_EQ(a.taken, b.taken) << where;
  if (!a.taken) return;
  EXPECT_EQ(a.outcome.tally.counts, b.outcome.tally.counts) << where;
  ASSERT_EQ(a.outcome.events.size(), b.outcome.events.size()) << where;
  for (std::size_t i = 0; i < a.outcome.events.size(); ++i) {
    const ChunkEvent& x = a.outcome.events[i];
    const ChunkEvent& y = b.outcome.events[i];
    EXPECT_EQ(x.isDate, y.isDate) << where << ", event " << i;
    EXPECT_EQ(x.Date(), y.Date()) << where << ", event " << i;
    EXPECT_EQ(x.caller, y.caller) << where << ", event " << i;
  }
  EXPECT_EQ(a.outcome.lastDate, b.outcome.lastDate) << where;
}

TEST(ChunkClassifier, EveryWayGivesTheSame) {
  const std::vector<ChunkClassification> ways = ChunkClassifications();
  static const std::string kBytes = std::string("\"\r\n,\t \x1a", 7) + '\0';
  std::mt19937_64 random(20261225);
  int taken = 0;
  for (std::uint64_t trial = 0; trial < 300; ++trial) {
    std::string log = loggen::GenerateLog({.seed = 900 + trial, .targetBytes = 200 + random() % 9000}).bytes;
    if (trial % 3 == 1) log = testing::WithHostileLines(log, random, 1 + static_cast<int>(random() % 8));
    if (trial % 3 == 2) log[random() % log.size()] = kBytes[random() % kBytes.size()];
    std::size_t size = random() % (log.size() + 1);
    if (trial % 2 == 0) size = log.rfind("\r\n", size) == std::string::npos ? 0 : log.rfind("\r\n", size) + 2;
    const std::string chunk = log.substr(0, size);
    const Classified baseline = ClassifyWith(ways.front(), chunk);
    taken += baseline.taken;
    for (std::size_t way = 1; way < ways.size(); ++way)
      ExpectSame(baseline, ClassifyWith(ways[way], chunk),
                 "trial " + std::to_string(trial) + ", way " + std::to_string(way));
  }
  EXPECT_GT(taken, 50);  // the common chunk is taken, not only refused
}

}  // namespace
}  // namespace clogstat
