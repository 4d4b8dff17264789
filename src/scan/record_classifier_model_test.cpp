// Every way of classifying records (the one for any processor and those of
// wider instructions, with counts tallied as whole numbers) against a model
// made directly from the rules: text tests in their order, the general
// number reading, and every count an addition of 1 stored as a single. The
// records are random and hostile: keywords, markers and numbers cut at
// every length, near-misses, bytes 0, blanks and tabs, and padding behind
// each record that holds markers and keywords too.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "scan/record_classifier.h"
#include "support/memory_context.h"
#include "text/failure.h"
#include "text/number.h"
#include "text/number_parse.h"

namespace clogstat {
namespace {

// A column of the log read as a number: the general rule, 0 where it would fail.
single ModelNumber(std::string_view record, std::size_t column, std::size_t length) {
  if (column - 1 >= record.size() || column - 1 >= kMaxTextLength) return 0;
  try {
    return ToSingle(ParseNumberGeneral(record.substr(column - 1, length)));
  } catch (const RunFailure&) {
    return 0;
  }
}

// The bounds are those of ModelNumber, but a column past the end gives an empty text. It equals
// neither "#" nor "Door", so a short record fails those tests.
std::string_view ModelText(std::string_view record, std::size_t column, std::size_t length) {
  if (column - 1 >= record.size() || column - 1 >= kMaxTextLength) return {};
  return record.substr(column - 1, length);
}

// The sum is made as a double and rounded once to a single, as repeated counting needs. From
// 16777216 the sum 16777217 rounds back to 16777216, so the counter stays there however often it
// is raised.
void Raise(single& counter) { counter = static_cast<single>(counter + 1.0); }

// The first test that passes returns, so the order decides. "Comment#5" has its "#" in column 8
// and is a caller record with number 5; it raises no comment counter.
void ModelClassify(RunTotals& totals, Text& lastDate, std::string_view record) {
  const auto begins = [&](std::string_view keyword) {
    // substr shortens itself to the record's end, so a record shorter than the keyword compares
    // unequal and needs no length check.
    return record.substr(0, keyword.size()) == keyword;
  };
  if (begins("--------")) return;
  if (ModelText(record, 8, 1) == "#") {
    // The number is stored even where it cannot be read: the last caller is then 0, not the
    // earlier number.
    totals.lastCaller = ModelNumber(record, 9, 7);
    return;
  }
  // This comes before the keywords of column 1: "Uploaded Door" counts a door and no upload.
  if (ModelText(record, 10, 4) == "Door") return Raise(totals.doorsUsed);
  const std::pair<std::string_view, single RunTotals::*> keywords[] = {
      {"Incor", &RunTotals::failedPassword},   {"NEW USER", &RunTotals::newMembers},
      {"ANSI", &RunTotals::usedColor},         {"RIP Color", &RunTotals::ripColor},
      {"LAKOTA", &RunTotals::lakotaQwk},       {"Public", nullptr},
      {"Bulletin", &RunTotals::bulletinsRead}, {"Downloaded", &RunTotals::filesDownloaded},
      {"Uploaded", &RunTotals::filesUploaded}, {"Comment", &RunTotals::commentsToSysop}};
  for (const auto& [keyword, counter] : keywords)
    if (begins(keyword)) {
      // A keyword without a counter still ends the tests. A record that begins with "Public" is
      // therefore not searched for markers, even if it holds one.
      if (counter != nullptr) Raise(totals.*counter);
      return;
    }
  const single classes[] = {12, 24, 48, 96, 120, 144, 168};
  // p is the marker's column, counted from 1, and the bound leaves room for all ten bytes of
  // "called at ". The loop runs on after a match, so one record can count several connections.
  for (std::size_t p = 1; p + 9 <= record.size(); ++p) {
    if (record.substr(p - 1, 10) != "called at ") continue;
    // In "Kim called at 10:00:00 on 06-03-94 (Node 2) Speed: 2400" the marker stands at p = 5, the
    // date at column 27 and the speed at column 52. 2400 / 100 is 24, the second class; 2450 would
    // give 24.5 and raise none.
    const double quotient = static_cast<double>(ModelNumber(record, p + 47, 5)) / 100;
    for (int i = 0; i < RunTotals::kSpeedClasses; ++i)
      if (quotient == classes[i]) Raise(totals.speedCount[i]);
    // The date is taken whether or not a speed class matched, so the last marker of the record
    // decides. A record that ends before the date column leaves an empty date.
    lastDate.assign(ModelText(record, p + 22, 8));
  }
}

std::string RandomRecord(std::mt19937& random) {
  // The byte 0 needs the counting constructor, as a literal would end at it. The last two pieces
  // stop right before the speed column and one byte short of it, so that a number drawn next, with
  // or without a leading blank, can land there.
  static const std::string kPieces[] = {"called at ",
                                        "called at",
                                        "calle",
                                        "c",
                                        "d",
                                        " ",
                                        "\t",
                                        "#",
                                        "-",
                                        "--------",
                                        "Door",
                                        "Incor",
                                        "NEW USER",
                                        "ANSI",
                                        "RIP Color",
                                        "LAKOTA",
                                        "Public",
                                        "Bulletin",
                                        "Downloaded",
                                        "Uploaded",
                                        "Comment",
                                        "0",
                                        "1",
                                        "7",
                                        "12",
                                        "24",
                                        "2400",
                                        "9600",
                                        "14400",
                                        "16800",
                                        "120",
                                        "00",
                                        " 96",
                                        ".",
                                        "E",
                                        "e",
                                        "D",
                                        "d",
                                        "%",
                                        "&",
                                        "&H",
                                        "+",
                                        "-",
                                        "!",
                                        "\n",
                                        "\r",
                                        std::string(1, '\0'),
                                        "\xff",
                                        "x",
                                        "06-03-94",
                                        "Caller #",
                                        "1E+99",
                                        "9E+999",
                                        "1.5%",
                                        "40000%",
                                        " 2400",
                                        "14400 ",
                                        "2000",
                                        ":",
                                        "0",
                                        "9",
                                        " ",
                                        "Kim called at 10:00:00 on 06-03-94 (Node 2) Speed: ",
                                        "Kim called at 10:00:00 on 06-03-94 (Node 2) Speed:"};
  std::string record;
  const std::size_t pieces = random() % 3 == 0 ? random() % 4 : random() % 24;
  for (std::size_t i = 0; i < pieces; ++i) record += kPieces[random() % std::size(kPieces)];
  // The modulus is one more than the size: the cut can leave anything from nothing to the whole
  // record, and an empty record does not divide by zero.
  if (random() % 8 == 0) record.resize(random() % (record.size() + 1));
  return record;
}

// Starts where the single's rounding matters: 2^24 and beyond, fractions.
single RandomStart(std::mt19937& random) {
  // Near 2^24 one large addition differs from many small ones: five raises from 16777214 end at
  // 16777216, while adding 5 at once gives 16777220.
  const single starts[] = {0,        5,        16777214,  16777215, 16777216,
                           16777218, 33554430, -16777218, 0.5f,     1e20f};
  return starts[random() % std::size(starts)];
}

TEST(ClassifyRecords, EveryWayEqualsTheModelOnRandomAndHostileRecords) {
  const std::vector<RecordsClassification> ways = RecordsClassifications();
  // The fixed seed repeats the same records on each run, so the round named in a failure can be
  // reached again.
  std::mt19937 random(1995);
  for (int round = 0; round < 400; ++round) {
    // The records one after another, each followed by its padding.
    std::vector<std::string> texts;
    const std::size_t count = 1 + random() % 200;
    for (std::size_t i = 0; i < count; ++i) texts.push_back(RandomRecord(random));
    std::string buffer;
    std::vector<std::size_t> starts;
    for (const std::string& text : texts) {
      // Offsets are kept, not pointers: the buffer may move while it grows, so the views are made
      // only once it is complete.
      starts.push_back(buffer.size());
      buffer += text;
      // A random record may be empty, so this repeats until the padding is long enough; it may run
      // longer.
      while (buffer.size() < starts.back() + text.size() + kTextPadding)
        buffer += RandomRecord(random);
    }
    std::vector<PaddedText> records;
    for (std::size_t i = 0; i < count; ++i)
      records.push_back(*PaddedText::Within(buffer, starts[i], texts[i].size()));

    RunTotals start;
    for (single* slot : start.Slots()) *slot = RandomStart(random);
    RunTotals model = start;
    Text modelDate = "01-01-94";
    for (const PaddedText record : records) ModelClassify(model, modelDate, record.text());

    for (std::size_t way = 0; way < ways.size(); ++way) {
      testing::MemoryContext memory;
      Context& context = memory.context;
      context.platform.screen = Screen::Skipped;
      context.totals = start;
      context.scan.lastDate = "01-01-94";
      for (std::size_t at = 0; at < records.size();) {
        // Runs of 1 to 64 records make the tallies settle at changing points, which must not alter
        // the totals.
        const std::size_t size = std::min<std::size_t>(1 + random() % 64, records.size() - at);
        ways[way](context, std::span(records).subspan(at, size));
        at += size;
      }
      const auto got = context.totals.Slots();
      const auto expected = model.Slots();
      // Comparing the bits demands the very same single, telling even 0 from -0.
      for (int slot = 0; slot < RunTotals::kSlots; ++slot)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*got[slot]),
                  std::bit_cast<std::uint32_t>(*expected[slot]))
            << "way " << way << ", round " << round << ", slot " << slot << ": " << *got[slot]
            << " against " << *expected[slot];
      ASSERT_EQ(context.scan.lastDate, modelDate) << "way " << way << ", round " << round;
    }
  }
}

}  // namespace
}  // namespace clogstat
