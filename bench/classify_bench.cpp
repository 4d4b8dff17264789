// Per-record cost of the classification, for each kind of record of a
// callers log, headless (no display), in the steady state of a scan. (The
// records of a generated log in their order, where the kinds mix as in a
// real run: scan_bench.)

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "files/file_table.h"
#include "scan/record_classifier.h"
#include "support/memory_context.h"
#include "support/padded_record.h"

namespace clogstat {
namespace {

// The record in a buffer with the padding that the reader's views have.
void Classify(benchmark::State& state, std::string_view text) {
  const testing::PaddedRecord padded(text);
  const PaddedText record = padded.text();
  testing::MemoryContext memory;
  Context& context = memory.context;
  context.platform.screen = Screen::Skipped;  // as a run that no terminal shows
  ClassifyRecord(context, record);            // a connection's date is the last date from here on
  for (auto _ : state) {
    benchmark::DoNotOptimize(record.text().data());
    ClassifyRecord(context, record);
    benchmark::ClobberMemory();
  }
}

const std::string kSeparator(79, '-');
// An unmatched record of 200 bytes with many near-misses of the marker.
const std::string kLongUnmatched = [] {
  std::string text;
  while (text.size() < 200) text += "cancelled at calls ";
  return text.substr(0, 200);
}();

BENCHMARK_CAPTURE(Classify, Empty, "");
BENCHMARK_CAPTURE(Classify, Separator, std::string_view(kSeparator));
BENCHMARK_CAPTURE(Classify, Caller, "Caller #104127");
BENCHMARK_CAPTURE(Classify, Door, "Executed Door: Legend of the Red Dragon");
BENCHMARK_CAPTURE(Classify, IncorrectPassword, "Incorrect password: HUNTER2");
BENCHMARK_CAPTURE(Classify, NewUser, "NEW USER application completed");
BENCHMARK_CAPTURE(Classify, Ansi, "ANSI Color graphics selected");
BENCHMARK_CAPTURE(Classify, RipColor, "RIP Color graphics detected");
BENCHMARK_CAPTURE(Classify, Lakota, "LAKOTA QWK: 186 messages packed");
BENCHMARK_CAPTURE(Classify, Public, "Public message #4337 entered in conference General");
BENCHMARK_CAPTURE(Classify, Bulletin, "Bulletin #12 viewed");
BENCHMARK_CAPTURE(Classify, Downloaded, "Downloaded TELIX322.ZIP (301544 bytes) via Zmodem");
BENCHMARK_CAPTURE(Classify, Uploaded, "Uploaded SFNODE13.ZIP (45312 bytes) via Zmodem");
BENCHMARK_CAPTURE(Classify, Comment, "Comment to Sysop entered");
BENCHMARK_CAPTURE(Classify, Connection,
                  "Nancy Kowalski called at 09:40:39 on 01-08-93 (Node 1) Speed: 14400 bps "
                  "V32bis/LAPM");
BENCHMARK_CAPTURE(Classify, LoggedOff, "Nancy Kowalski logged off at 09:56:41 after 16 min");
BENCHMARK_CAPTURE(Classify, ShortUnmatched, "Questionnaire answered");
BENCHMARK_CAPTURE(Classify, LongUnmatched, std::string_view(kLongUnmatched));

}  // namespace
}  // namespace clogstat
