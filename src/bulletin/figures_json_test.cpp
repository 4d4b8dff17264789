/*
 * Checks the JSON encoders with tables of inputs and exact outputs, then the two whole objects.
 * The run object is compared byte for byte, so a change of key order, indentation or line ends
 * fails here as well as a wrong figure. The stored totals are compared up to their first key and
 * then searched for keys that must be absent.
 */
#include "bulletin/figures_json.h"

#include <gtest/gtest.h>

#include "bulletin/graph_scale.h"
#include "support/memory_context.h"

namespace clogstat {
namespace {

TEST(FiguresJson, StringsEscapeWhatJsonAndCodePage437Need) {
  const struct {
    // A std::string and not a pointer, because one case starts with a null byte and needs its
    // length given.
    std::string cp437;
    const char* json;
  } cases[] = {
      {"Harbour Light", "\"Harbour Light\""},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {std::string("\x00\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
      {"\x82\xB0\xE1\xFE\xFF", "\"\\u00e9\\u2591\\u00df\\u25a0\\u00a0\""},
      {"<&>", "\"<&>\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.cp437), c.json) << c.json;
}

// Covers both branches of JsonNumber: whole values print all their digits however large, and
// fractions take the shortest form, which may have an exponent.
TEST(FiguresJson, NumbersAreTheStoredSingles) {
  const struct {
    single value;
    const char* json;
  } cases[] = {
      {0, "0"},
      {-80, "-80"},
      {320, "320"},
      {16777216.0f, "16777216"},
      {123456789.0f, "123456792"},       // the single it is stored as, in its digits
      {1e20f, "100000002004087734272"},  // whole: no exponent, no fraction
      {0.5f, "0.5"},
      {0.1f, "0.1"},  // shortest that reads back, not 0.100000001
      {19.5f, "19.5"},
      {1e-5f, "1e-05"},
      {3.4028235e38f, "340282346638528859811704183484516925440"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonNumber(c.value), c.json) << c.json;
}

// The cases 79 and 80 stand on either side of the century change. 02-29-00 passes because 2000
// divides by 400, while 02-29-99 falls in 1999, no leap year.
TEST(FiguresJson, IsoDatesOnlyOfDates) {
  const struct {
    const char* text;
    const char* iso;
  } cases[] = {
      {"01-02-96", "1996-01-02"},
      {"12-31-79", "2079-12-31"},
      {"03-15-80", "1980-03-15"},
      {"02-29-00", "2000-02-29"},
      {"02-29-99", ""},
      {"13-01-96", ""},
      {"00-10-96", ""},
      {"04-31-96", ""},
      {"1-2-96", ""},
      {"", ""},
      {"01/02/96", ""},
      {"01-02-9x", ""},
      {"01-02-996", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IsoDate(c.text), c.iso) << c.text;
}

TEST(FiguresJson, RunObjectHoldsEveryKeyInOrder) {
  testing::MemoryContext board;
  Context& context = board.context;
  context.board.boardName = "Board";
  // The start caller is 10 and the last caller 12, so the total callers come to 2.
  context.scan = {"", 10, "03-15-96", false, 0};
  context.totals.lastCaller = 12;
  // Below 1, yet the row is expected, since RIP Color is written whatever its value.
  context.totals.ripColor = 0.5f;
  context.totals.newMembers = 3;
  context.scale.capacity = 50;
  // The scale must be fitted before the sheet is built, because the bar lengths are divided by
  // callersPerCell.
  FitGraphScale(context);
  const BulletinSheet sheet = BuildBulletinSheet(context);
  LocalTime at{1996, 3, 15, 4, 30, 5, 0};
  // A negative offset that is not a whole hour tests the sign and the minutes together.
  at.utcOffsetMinutes = -330;
  const std::string expected =
      "{\n"
      "  \"board\": \"Board\",\n"
      "  \"from\": \"\",\n"
      "  \"to\": \"03-15-96\",\n"
      "  \"fromDate\": null,\n"
      "  \"toDate\": \"1996-03-15\",\n"
      "  \"totalCallers\": 2,\n"
      "  \"rows\": [\n"
      "    {\"label\": \"Total callers\", \"value\": 2},\n"
      "    {\"label\": \"New members\", \"value\": 3},\n"
      "    {\"label\": \"RIP Color\", \"value\": 0.5}\n"
      "  ],\n"
      "  \"totals\": {\n"
      "    \"lastCaller\": 12,\n"
      "    \"speedCount1200\": 0,\n    \"speedCount2400\": 0,\n    \"speedCount4800\": 0,\n"
      "    \"speedCount9600\": 0,\n    \"speedCount12000\": 0,\n    \"speedCount14400\": 0,\n"
      "    \"speedCount16800\": 0,\n    \"reservedTotal\": 0,\n    \"usedColor\": 0,\n"
      "    \"ripColor\": 0.5,\n    \"bulletinsRead\": 0,\n    \"lakotaQwk\": 0,\n"
      "    \"commentsToSysop\": 0,\n    \"failedPassword\": 0,\n    \"filesDownloaded\": 0,\n"
      "    \"filesUploaded\": 0,\n    \"doorsUsed\": 0,\n    \"newMembers\": 3\n"
      "  },\n"
      "  \"runAt\": \"1996-03-15T04:30:05-05:30\"\n"
      "}\n";
  EXPECT_EQ(RunFiguresJson(context, sheet, at), expected);
}

TEST(FiguresJson, StoredTotalsLeaveOutWhatOnlyARunKnows) {
  RunTotals totals;
  // Must show up under totals but bring no Total callers row, as a stored caller number is not a
  // count of callers.
  totals.lastCaller = 99;
  totals.speedCount[1] = 4;
  const std::string json = StoredTotalsJson(totals);
  EXPECT_TRUE(
      json.starts_with("{\n  \"rows\": [\n    {\"label\": \"2400 baud\", \"value\": 4},\n"
                       "    {\"label\": \"RIP Color\", \"value\": 0}\n  ],\n  \"totals\": {\n    "
                       "\"lastCaller\": 99,\n"))
      << json;
  // The search covers the whole text, so these words may not appear in a label or a slot name
  // either.
  for (const char* key : {"board", "totalCallers", "runAt", "fromDate"})
    EXPECT_EQ(json.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace clogstat
