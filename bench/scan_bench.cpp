// The scan over a generated callers log held in memory, in MB/s: reading
// and classifying together, and classifying records already cut; headless,
// as a run that no terminal shows (drawing: console_bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "loggen/log_generator.h"
#include "run/context.h"
#include "scan/chunk_classifier.h"
#include "scan/log_reader.h"
#include "scan/record_classifier.h"
#include "support/memory_file_system.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr const char* kLogPath = "C:\\SF\\WORK\\CALLERS.LOG";

class NoClock : public Clock {
 public:
  LocalTime Now() override { return {}; }
};
class NoStreams : public StandardStreams {
 public:
  void WriteOutput(std::string_view) override {}
  void WriteWarning(std::string_view) override {}
  bool Interactive() override { return false; }
  bool ErrorIsTerminal() override { return false; }
  void Pause() override {}
};

const std::string& Log() {
  static const std::string log = loggen::GenerateLog({.seed = 7, .targetBytes = 64u << 20}).bytes;
  return log;
}

void BM_ScanCallersLog(benchmark::State& state) {
  MemoryFileSystem fileSystem;
  fileSystem.SetFile(kLogPath, Log());
  NoClock clock;
  NoStreams streams;
  for (auto _ : state) {
    Context context({fileSystem, clock, streams, nullptr, Screen::Skipped});
    context.board.workDir = "C:\\SF\\WORK";
    try {
      ScanCallersLog(context);
    } catch (const RunFailure&) {
    }
    context.files.CloseAllFiles();
    benchmark::DoNotOptimize(context.totals.lastCaller);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Log().size()));
}
BENCHMARK(BM_ScanCallersLog)->Unit(benchmark::kMillisecond);

// The records are views into a copy of the log followed by the padding that
// the reader's views have, classified 64 at a time as the scan does: by
// every way this processor allows (0 is the one for any processor).
void BM_ClassifyRecords(benchmark::State& state) {
  const std::vector<RecordsClassification> ways = RecordsClassifications();
  const auto way = static_cast<std::size_t>(state.range(0));
  if (way >= ways.size()) return state.SkipWithError("not on this processor");
  std::vector<PaddedText> records;
  const std::string padded = Log() + std::string(kTextPadding, ' ');
  const std::string_view log(padded.data(), Log().size());
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find("\r\n", at);
    records.push_back(*PaddedText::Within(padded, at, end - at));
    at = end + 2;
  }
  MemoryFileSystem fileSystem;
  NoClock clock;
  NoStreams streams;
  Context context({fileSystem, clock, streams, nullptr, Screen::Skipped});
  constexpr std::size_t kAtOnce = 64;
  for (auto _ : state)
    for (std::size_t at = 0; at < records.size(); at += kAtOnce)
      ways[way](context, std::span(records).subspan(at, std::min(kAtOnce, records.size() - at)));
  benchmark::DoNotOptimize(context.totals.lastCaller);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(BM_ClassifyRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A worker's part of a first run: the log in chunks of 256 KiB, each cut
// after its last line end, classified apart and its covered callers left
// out, by every way this processor allows; for a drawn screen (1) and for
// a skipped one, which keeps only a chunk's last notes (0).
void BM_ClassifyChunks(benchmark::State& state) {
  const std::vector<ChunkClassification> ways = ChunkClassifications();
  const auto way = static_cast<std::size_t>(state.range(0));
  if (way >= ways.size()) return state.SkipWithError("not on this processor");
  constexpr std::size_t kChunk = 256 * 1024;
  std::vector<std::string> chunks;
  for (std::size_t at = 0; at < Log().size();) {
    const std::size_t end = Log().rfind("\r\n", std::min(at + kChunk, Log().size()) - 2) + 2;
    chunks.push_back(Log().substr(at, end - at) + std::string(kChunkSlack, '\0'));
    at = end;
  }
  ChunkOutcome outcome;
  outcome.lastNotesOnly = state.range(1) == 0;
  outcome.startCaller = 1;
  for (auto _ : state)
    for (const std::string& chunk : chunks) {
      outcome.Clear();
      if (!ways[way](chunk, chunk.size() - kChunkSlack, outcome))
        return state.SkipWithError("a chunk was refused");
      if (!outcome.lastNotesOnly) DropCoveredNotes(outcome);
    }
  benchmark::DoNotOptimize(outcome.tally);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Log().size()));
}
BENCHMARK(BM_ClassifyChunks)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace clogstat
