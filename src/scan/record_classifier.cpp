#include "scan/record_classifier.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "app/console_screen.h"
#include "scan/connection_record.h"
#include "scan/log_columns.h"

namespace clogstat {
namespace {

enum class Effect { None, CallerLine, Count };

// The record holds the text from the column on.
struct RecordTest {
  std::size_t column;
  std::string_view text;
  Effect effect;
  single RunTotals::*counter;
};

// In the order they are made. Keywords are exact and case-sensitive.
constexpr RecordTest kRecordTests[] = {
    {1, "--------", Effect::None, nullptr},  // separator
    {8, "#", Effect::CallerLine, nullptr},
    {10, "Door", Effect::Count, &RunTotals::doorsUsed},
    {1, "Incor", Effect::Count, &RunTotals::failedPassword},
    {1, "NEW USER", Effect::Count, &RunTotals::newMembers},
    {1, "ANSI", Effect::Count, &RunTotals::usedColor},
    {1, "RIP Color", Effect::Count, &RunTotals::ripColor},
    {1, "LAKOTA", Effect::Count, &RunTotals::lakotaQwk},
    {1, "Public", Effect::None, nullptr},
    {1, "Bulletin", Effect::Count, &RunTotals::bulletinsRead},
    {1, "Downloaded", Effect::Count, &RunTotals::filesDownloaded},
    {1, "Uploaded", Effect::Count, &RunTotals::filesUploaded},
    {1, "Comment", Effect::Count, &RunTotals::commentsToSysop},
};
constexpr int kTestCount = static_cast<int>(std::size(kRecordTests));

// For every first byte of a record, the tests that can pass it, in order,
// ended by -1: the column tests, and the keywords that begin with the byte.
using TestList = std::array<std::int8_t, kTestCount + 1>;
constexpr std::array<TestList, 256> MakeDispatch() {
  std::array<TestList, 256> dispatch{};
  for (int byte = 0; byte < 256; ++byte) {
    int n = 0;
    for (int i = 0; i < kTestCount; ++i) {
      const RecordTest& test = kRecordTests[i];
      if (test.column != 1 || static_cast<unsigned char>(test.text[0]) == byte)
        dispatch[byte][n++] = static_cast<std::int8_t>(i);
    }
    dispatch[byte][n] = -1;
  }
  return dispatch;
}
constexpr std::array<TestList, 256> kDispatch = MakeDispatch();

// Byte by byte: most tests fail at their first byte, and a call to memcmp
// would cost more than the comparison.
bool Passes(const RecordTest& test, std::string_view record) {
  if (record.size() < test.column - 1 + test.text.size()) return false;
  const char* at = record.data() + (test.column - 1);
  for (std::size_t i = 0; i < test.text.size(); ++i)
    if (at[i] != test.text[i]) return false;
  return true;
}

// lastCaller - startCaller as a single; 0 when two numbers of opposite signs
// lie so far apart that it would pass the single range.
single ProcessedCount(single lastCaller, single startCaller) {
  const auto count = static_cast<single>(static_cast<double>(lastCaller) - startCaller);
  return std::isinf(count) ? 0 : count;
}

void HandleCallerLine(Context& context, std::string_view record) {
  single& lastCaller = context.totals.lastCaller;
  lastCaller = CallerNumber(record);
  ShowCurrentCaller(context, lastCaller, ProcessedCount(lastCaller, context.scan.startCaller));
}

void Apply(Context& context, const RecordTest& test, std::string_view record) {
  if (test.effect == Effect::CallerLine) HandleCallerLine(context, record);
  if (test.effect == Effect::Count) CountOne(context.totals.*test.counter);
}

}  // namespace

void ClassifyRecord(Context& context, std::string_view record) {
  if (record.empty()) return;
  for (const std::int8_t i : kDispatch[static_cast<unsigned char>(record[0])]) {
    if (i < 0) break;
    if (Passes(kRecordTests[i], record)) return Apply(context, kRecordTests[i], record);
  }
  CountConnections(context, record);
}

}  // namespace clogstat
