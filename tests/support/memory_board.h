#pragma once
// A board held in memory: drive C: with SF\WORK and SF\DISPLAY, a fixed
// clock, captured standard streams, and the program's records of one run
// at a time.

#include <memory>
#include <sstream>
#include <string>

#include "app/run_program.h"
#include "run/context.h"
#include "support/captured_streams.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "text/number_format.h"

namespace clogstat::testing {

inline constexpr const char* kLogPath = "C:\\SF\\WORK\\CALLERS.LOG";
inline constexpr const char* kStateFilePath = "C:\\SF\\WORK\\CLOGHIST.DAT";
inline constexpr const char* kConfigFilePath = "C:\\SF\\WORK\\CLOGSTAT.CFG";

// The values of a text, separated by single blanks ("1046 0 1 ...").
inline std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string joined;
  for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// The 19 slots of the records, as the state file would hold them.
inline std::string TotalsLine(RunTotals totals) {
  std::string text;
  for (const single* slot : totals.Slots()) text += FormatPrintedNumber(*slot);
  return Words(text);
}

class MemoryBoard {
 public:
  MemoryBoard() {
    fileSystem.AddDirectory("C:\\SF\\WORK");
    fileSystem.AddDirectory("C:\\SF\\DISPLAY");
  }

  // The records of a new run of the program, over the same files.
  Context& NewRun() {
    context_ = std::make_unique<Context>(Platform{faults, clock, streams, nullptr});
    return *context_;
  }
  Context& context() { return *context_; }
  // A whole run of the program; its exit status.
  int Run() { return RunProgram(NewRun()); }

  // The values of the state file on one line; empty when there is none.
  std::string StateLine() const { return Words(fileSystem.File(kStateFilePath).value_or("")); }

  MemoryFileSystem fileSystem;
  FaultyFileSystem faults{fileSystem};  // what the runs reach the files through
  FixedClock clock;
  CapturedStreams streams;

 private:
  std::unique_ptr<Context> context_;
};

}  // namespace clogstat::testing
