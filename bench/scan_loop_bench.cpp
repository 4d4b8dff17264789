// The scan's whole per-record loop (reader and classification) over a
// generated log held in memory, headless: bytes and records per second
// without the kernel's copy. The reads from memory are copies, as the
// kernel's are. A log of 8 MiB stays in the processor's cache (steadier for
// comparing two versions); one of 64 MiB comes from memory, as a log in the
// page cache does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "loggen/log_generator.h"
#include "scan/log_reader.h"
#include "support/memory_context.h"
#include "textio/failure.h"

namespace clogstat {
namespace {

constexpr const char* kLogPath = "C:\\SF\\WORK\\CALLERS.LOG";

void ScanGeneratedLog(benchmark::State& state) {
  const std::string log =
      loggen::GenerateLog({.seed = 7, .targetBytes = static_cast<std::uint64_t>(state.range(0)) << 20}).bytes;
  testing::MemoryContext memory;
  memory.fileSystem.SetFile(kLogPath, log);
  for (auto _ : state) {
    Context& context = memory.context;
    context.totals = {};
    context.board.workDir = "C:\\SF\\WORK";
    try {
      ScanCallersLog(context);
    } catch (const RunFailure&) {
    }
    context.files.CloseAllFiles();
    benchmark::DoNotOptimize(context.totals);
  }
  const auto records = std::count(log.begin(), log.end(), '\n');
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
  state.counters["ns/record"] = benchmark::Counter(
      static_cast<double>(state.iterations() * records),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScanGeneratedLog)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace clogstat
