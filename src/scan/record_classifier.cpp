#include "scan/record_classifier.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

// Every test looks only at the first 16 bytes of a record: each is one
// masked comparison of those bytes, without a loop or a call.
constexpr std::size_t kWindowSize = 16;
struct Window {
  std::uint64_t word[2];
};

struct WindowTest {
  std::size_t minLength;  // the record must reach the end of the text
  Window pattern;
  Window mask;
};

constexpr WindowTest MakeWindowTest(const RecordTest& test) {
  std::array<unsigned char, kWindowSize> pattern{};
  std::array<unsigned char, kWindowSize> mask{};
  for (std::size_t i = 0; i < test.text.size(); ++i) {
    pattern[test.column - 1 + i] = static_cast<unsigned char>(test.text[i]);
    mask[test.column - 1 + i] = 0xFF;
  }
  return {test.column - 1 + test.text.size(), std::bit_cast<Window>(pattern),
          std::bit_cast<Window>(mask)};
}

constexpr std::array<WindowTest, kTestCount> MakeWindowTests() {
  std::array<WindowTest, kTestCount> tests{};
  for (int i = 0; i < kTestCount; ++i) tests[i] = MakeWindowTest(kRecordTests[i]);
  return tests;
}
constexpr std::array<WindowTest, kTestCount> kWindowTests = MakeWindowTests();
static_assert([] {
  for (const RecordTest& test : kRecordTests)
    if (test.column - 1 + test.text.size() > kWindowSize) return false;
  return true;
}());

// The record's first bytes, zero past its end.
Window WindowOf(std::string_view record) {
  std::array<char, kWindowSize> bytes{};
  std::memcpy(bytes.data(), record.data(), std::min(record.size(), kWindowSize));
  return std::bit_cast<Window>(bytes);
}

bool Passes(const WindowTest& test, std::size_t length, const Window& window) {
  return length >= test.minLength && (window.word[0] & test.mask.word[0]) == test.pattern.word[0] &&
         (window.word[1] & test.mask.word[1]) == test.pattern.word[1];
}

// lastCaller - startCaller as a single; 0 when two numbers of opposite signs
// lie so far apart that it would pass the single range.
single ProcessedCount(single lastCaller, single startCaller) {
  const double count = static_cast<double>(lastCaller) - startCaller;
  return std::abs(count) <= std::numeric_limits<single>::max() ? static_cast<single>(count) : 0;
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
  const Window window = WindowOf(record);
  for (const std::int8_t i : kDispatch[static_cast<unsigned char>(record[0])]) {
    if (i < 0) break;
    if (Passes(kWindowTests[i], record.size(), window))
      return Apply(context, kRecordTests[i], record);
  }
  CountConnections(context, record);
}

}  // namespace clogstat
