// A whole run over any board held in memory. The input is the callers log,
// then, after a line "--8<--", the state file, then after another one the
// configuration file; a part that is missing or empty is a file that does
// not exist. Every run ends with exit status 0, or 1 and its stop report;
// no temporary file is left; nothing is written outside C:\SF but the
// bulletins the configuration names; the state file left behind is 19
// printed numbers that the next run reads, and that run ends as well.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_program.h"
#include "config/configuration_file.h"
#include "scan/state_file.h"
#include "support/memory_context.h"
#include "text/failure.h"
#include "text/number_parse.h"

namespace {

using namespace clogstat;

constexpr std::string_view kSeparator = "\n--8<--\n";
constexpr std::string_view kLogPath = "C:\\SF\\WORK\\CALLERS.LOG";

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::string_view> Parts(std::string_view input) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = input.find(kSeparator);
    parts.push_back(input.substr(0, at));
    if (at == std::string_view::npos || parts.size() == 3) return parts;
    input.remove_prefix(at + kSeparator.size());
  }
}

// 19 lines, each a printed number and a line end.
bool IsStateFile(const std::string& bytes) {
  std::size_t lines = 0, start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string_view line(bytes.data() + start, end - start);
    if (line.size() < 3 || line.back() != ' ' || (line[0] != ' ' && line[0] != '-')) return false;
    if (line.find_first_not_of("0123456789.E+-", 1) != line.size() - 1) return false;
    ++lines;
  }
  return lines == RunTotals::kSlots && start == bytes.size();
}

struct Outcome {
  int status;
  std::vector<std::string> bulletins;  // where the configuration puts them
};

bool IsBulletin(const Outcome& outcome, const std::string& path) {
  for (const std::string& named : outcome.bulletins)
    if (named == path) return true;
  return false;
}

// A whole run, its reads ending anywhere.
Outcome Run(MemoryFileSystem& fileSystem, std::size_t readLimit) {
  testing::FaultyFileSystem shortReads(fileSystem);
  shortReads.SetReadLimit(readLimit);
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  Context context({shortReads, clock, streams, nullptr});
  const int status = RunProgram(context);
  Check(status == 0 || status == 1);
  const std::string head = "\r\n";
  const std::string_view where = " in line No line number in module CLOG_108 at address ";
  Check(status == 0 ? streams.output.empty()
                    : streams.output.starts_with(head) && streams.output.ends_with("\r\n") &&
                          streams.output.find(where) != std::string::npos);
  Outcome outcome{status, {}};
  for (const Text* name : {&context.board.plainBulletinName, &context.board.colorBulletinName}) {
    try {
      outcome.bulletins.push_back(
          fileSystem.Resolve(JoinText(JoinText(context.board.displayDir, "\\"), *name)));
    } catch (const RunFailure&) {
    }
  }
  // A bulletin may be named as a temporary file would be; no other such file stays.
  for (const std::string& path : fileSystem.FilePaths())
    Check(!IsTemporaryName(path) || IsBulletin(outcome, path));
  return outcome;
}

// Every file that is new or changed lies under C:\SF, or is a bulletin.
void CheckWritten(const MemoryFileSystem& fileSystem,
                  const std::map<std::string, std::string>& before, const Outcome& outcome) {
  for (const std::string& path : fileSystem.FilePaths()) {
    const auto old = before.find(path);
    if (old != before.end() && fileSystem.File(path) == old->second) continue;
    Check(IsBulletin(outcome, path) || path.starts_with("C:\\SF\\"));
  }
}

bool NamesStateFile(MemoryFileSystem& fileSystem, const Outcome& outcome) {
  return IsBulletin(outcome, fileSystem.Resolve(kStatePath));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      Parts(std::string_view(reinterpret_cast<const char*>(data), size));
  MemoryFileSystem fileSystem;
  fileSystem.AddDirectory("C:\\SF\\WORK");
  fileSystem.AddDirectory("C:\\SF\\DISPLAY");
  const std::string_view paths[] = {kLogPath, kStatePath, kConfigurationPath};
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!parts[i].empty()) fileSystem.SetFile(paths[i], std::string(parts[i]));
  const std::size_t readLimit = 7 + size % 57;
  std::map<std::string, std::string> before;
  for (const std::string& path : fileSystem.FilePaths()) before[path] = *fileSystem.File(path);

  const Outcome first = Run(fileSystem, readLimit);
  CheckWritten(fileSystem, before, first);
  if (NamesStateFile(fileSystem, first)) return 0;  // the sysop's choice
  const std::optional<std::string> state = fileSystem.File(kStatePath);
  const auto old = before.find(fileSystem.Resolve(kStatePath));
  const bool unchanged = old == before.end() ? !state : state == old->second;
  Check(first.status == 1 ? unchanged || IsStateFile(*state) : state && IsStateFile(*state));
  if (first.status == 1 && unchanged) return 0;  // the run stopped before it wrote one

  {
    testing::MemoryContext reader;  // only its streams and clock: the files are these
    Context context({fileSystem, reader.clock, reader.streams, nullptr});
    try {
      LoadState(context);
    } catch (const RunFailure&) {
      __builtin_trap();
    }
  }
  const Outcome second = Run(fileSystem, readLimit);
  CheckWritten(fileSystem, before, second);
  Check(first.status == 1 || second.status == 0);
  Check(IsStateFile(*fileSystem.File(kStatePath)));
  return 0;
}
