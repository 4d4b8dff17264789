// Every way of classifying a chunk this processor allows gives what the one
// for any processor gives, to the count and the note: over generated logs,
// with hostile lines and bytes, cut at line ends and anywhere.

#include "scan/chunk_classifier.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "loggen/log_generator.h"
#include "scan/record_classifier.h"
#include "support/hostile_lines.h"
#include "text/text.h"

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

// Chunks that are taken or refused, by every way; some cut the pair of a
// line end or a long field at a word's edge.
TEST(ChunkClassifier, TakesOnlyCommonFieldsEndedByLineEnds) {
  const std::string line = "Doug Baker called at 06:03:11 on 01-08-93 (Node 1) Speed: 2400 bps\r\n";
  const std::string filler(4095, 'x');
  const struct {
    std::string chunk;
    bool taken;
  } cases[] = {
      {line, true},
      {"Caller #1\r\n  Bulletin #3 viewed  ,  x\t\r\n", true},
      {"a\rx\n", false},  // a carriage return alone, a line feed alone
      {"a\nb\r\n", false},
      {"a\r\r\n", false},
      {"a\r\n\n", false},
      {"\na\r\n", false},  // a line feed first
      {"ab\"c\r\n", false},
      {"ab\x1a\r\n", false},
      {std::string("ab\0\r\n", 5), false},
      {"abc", false},  // no line end at the chunk's end
      {"abc\r", false},
      {"abc\rx", false},
      {line + "abc", false},
      {filler + "\r\n" + line, true},  // the carriage return is a word's last byte
      {filler + "\rx\n" + line, false},
      {filler + "\r\r\n" + line, false},
      {std::string(kMaxTextLength, 'a') + "\r\n", true},
      {std::string(kMaxTextLength + 1, 'a') + "\r\n", false},
      {std::string(kMaxTextLength + 1, ' ') + "a\r\n", false},
  };
  for (const ChunkClassification way : ChunkClassifications())
    for (const auto& c : cases)
      EXPECT_EQ(ClassifyWith(way, c.chunk).taken, c.taken)
          << ::testing::PrintToString(c.chunk.substr(0, 40));
}

// The fields of a chunk of common fields cut by hand: at every comma and
// line end, without leading blanks and tabs and trailing blanks; then
// classified apart as the chunk's records.
ChunkOutcome ClassifiedByHand(const std::string& chunk) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    if (chunk[i] != ',' && chunk[i] != '\r') {
      fields.back() += chunk[i];
      continue;
    }
    i += chunk[i] == '\r';
    fields.emplace_back();
  }
  fields.pop_back();  // after the last line end
  std::string padded;
  std::vector<std::pair<std::size_t, std::size_t>> places;
  for (std::string& field : fields) {
    field.erase(0, field.find_first_not_of(" \t") == std::string::npos
                       ? field.size()
                       : field.find_first_not_of(" \t"));
    field.erase(field.find_last_not_of(' ') + 1);
    places.emplace_back(padded.size(), field.size());
    padded += field + std::string(kTextPadding, ' ');
  }
  std::vector<PaddedText> records;
  for (const auto& [at, size] : places) records.push_back(*PaddedText::Within(padded, at, size));
  ChunkOutcome outcome;
  ClassifyApart(outcome, records);
  return outcome;
}

// Words crowded with field ends, up to a byte in every one, and fields
// with blanks around them, are cut as by hand, by every way.
TEST(ChunkClassifier, CutsFieldsAsByHand) {
  const std::string line = "Doug Baker called at 06:03:11 on 01-08-93 (Node 1) Speed: 2400 bps\r\n";
  const std::string chunks[] = {
      "ANSI,Door,,Bulletin #1, ANSI ,Caller #7,\tANSI,ANSI  ,Comment,ANSI\r\n" + line,
      std::string(10000, ',') + "\r\n",
      std::string(5000, ',') + "\r\n" + line + std::string(3000, ',') + "\r\n",
      "Caller #1\r\n,\r\n \t ,\r\n\r\n\r\n\r\nANSI\r\n",
  };
  for (const ChunkClassification way : ChunkClassifications())
    for (const std::string& chunk : chunks) {
      Classified byHand{true, ClassifiedByHand(chunk)};
      ExpectSame(byHand, ClassifyWith(way, chunk), ::testing::PrintToString(chunk.substr(0, 40)));
    }
}

TEST(ChunkClassifier, EveryWayGivesTheSame) {
  const std::vector<ChunkClassification> ways = ChunkClassifications();
  static const std::string kBytes = std::string("\"\r\n,\t \x1a", 7) + '\0';
  std::mt19937_64 random(20261225);
  int taken = 0;
  for (std::uint64_t trial = 0; trial < 300; ++trial) {
    std::string log =
        loggen::GenerateLog({.seed = 900 + trial, .targetBytes = 200 + random() % 9000}).bytes;
    if (trial % 3 == 1)
      log = testing::WithHostileLines(log, random, 1 + static_cast<int>(random() % 8));
    if (trial % 3 == 2) log[random() % log.size()] = kBytes[random() % kBytes.size()];
    std::size_t size = random() % (log.size() + 1);
    if (trial % 2 == 0)
      size = log.rfind("\r\n", size) == std::string::npos ? 0 : log.rfind("\r\n", size) + 2;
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
