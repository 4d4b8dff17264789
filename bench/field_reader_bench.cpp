// The text-field reader over a callers log held in memory, in MB/s.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/memory_file_system.h"
#include "textio/failure.h"
#include "textio/file_table.h"

namespace clogstat {
namespace {

constexpr const char* kBlock =
    "Caller #1041\r\n"
    "Walt Olsen called at 06:15:17 on 06-01-94 (Node 1) Speed: 2400 bps\r\n"
    "ANSI Color graphics selected\r\n"
    "Bulletin #3 viewed\r\n"
    "Read 12 messages in conference General\r\n"
    "Public message #2207 entered in conference General\r\n"
    "Executed Door: LORD\r\n"
    "Downloaded TELIX322.ZIP (301544 bytes) via Zmodem\r\n"
    "Walt Olsen logged off at 06:41:03 after 25 min\r\n"
    "-------------------------------------------------------------------------------\r\n";

void BM_ReadTextField(benchmark::State& state) {
  std::string log;
  while (log.size() < (64u << 20)) log += kBlock;
  MemoryFileSystem fileSystem;
  fileSystem.SetFile("C:\\CALLERS.LOG", log);
  for (auto _ : state) {
    FileTable files(fileSystem);
    files.OpenForRead(1, "C:\\CALLERS.LOG");
    std::size_t fields = 0;
    try {
      for (;;) benchmark::DoNotOptimize(files.ReadTextField(1)), ++fields;
    } catch (const RunFailure&) {
    }
    files.CloseAllFiles();
    benchmark::DoNotOptimize(fields);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(BM_ReadTextField)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace clogstat
