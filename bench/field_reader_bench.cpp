// The reader's speed over a callers log held in memory: bytes per second of
// text fields, as copies and as views. Compare with `wc -l` over the same
// bytes on disk for the whole run's goal.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "files/file_table.h"
#include "support/memory_file_system.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr const char* kLog = "C:\\SF\\WORK\\CALLERS.LOG";

// About 64 MiB of caller blocks with lines of varied length.
const std::string& SampleLog() {
  static const std::string log = [] {
    const char* activities[] = {"ANSI Color graphics selected",
                                "Bulletin #3 viewed",
                                "Read 12 messages in conference General",
                                "Executed Door: LORD",
                                "Downloaded TELIX322.ZIP (301544 bytes) via Zmodem",
                                "Comment to Sysop entered",
                                "Uploaded SFNODE13.ZIP (45312 bytes) via Zmodem"};
    std::mt19937 random(1994);
    std::string bytes = "SPITFIRE v3.40 Callers Log         Log Started: 06-01-94\r\n";
    for (int caller = 1000; bytes.size() < (64u << 20); ++caller) {
      bytes += "Caller #" + std::to_string(caller) + "\r\n";
      bytes += "Walt Olsen called at 06:15:17 on 06-01-94 (Node 1) Speed: 14400 bps\r\n";
      for (int n = static_cast<int>(random() % 12); n > 0; --n)
        bytes += activities[random() % 7] + std::string("\r\n");
      bytes +=
          "Walt Olsen logged off at 06:41:03 after " + std::to_string(random() % 90) + " min\r\n";
      bytes += std::string(79, '-') + "\r\n";
    }
    return bytes;
  }();
  return log;
}

template <typename Read>
void ReadWholeLog(benchmark::State& state, Read read) {
  MemoryFileSystem fileSystem;
  fileSystem.SetFile(kLog, SampleLog());
  for (auto _ : state) {
    FileTable files(fileSystem);
    files.OpenForRead(1, kLog);
    std::size_t bytes = 0;
    try {
      for (;;) bytes += read(files).size();
    } catch (const RunFailure&) {
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SampleLog().size()));
}

void TextFieldViews(benchmark::State& state) {
  ReadWholeLog(state, [](FileTable& files) { return files.ReadTextView(1).text(); });
}
void TextFieldCopies(benchmark::State& state) {
  ReadWholeLog(state, [](FileTable& files) -> const Text& { return files.ReadTextField(1); });
}

BENCHMARK(TextFieldViews)->Unit(benchmark::kMillisecond);
BENCHMARK(TextFieldCopies)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace clogstat
