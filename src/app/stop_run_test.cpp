#include "app/stop_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/memory_context.h"
#include "text/stop_report.h"

namespace clogstat {
namespace {

RunFailure Failure(FailureCode code, std::string dosPath = "", std::string hostPath = "",
                   std::string cause = "") {
  RunFailure failure(code, 0x944A0066);
  if (!dosPath.empty()) failure.NameFile(dosPath, hostPath);
  if (!cause.empty()) failure.GiveCause(cause);
  return failure;
}

TEST(StopRun, TheLineOnStandardErrorNamesTheFileOnBothSides) {
  const struct {
    RunFailure failure;
    std::string line;
  } cases[] = {
      {Failure(FailureCode::Overflow), "clogstat: Overflow"},
      {Failure(FailureCode::PathNotFound, "C:\\SF\\DISPLAY\\BULLET8.BBS",
               "/srv/bbs/dosc/SF/DISPLAY/BULLET8.BBS"),
       "clogstat: Path not found: C:\\SF\\DISPLAY\\BULLET8.BBS "
       "(/srv/bbs/dosc/SF/DISPLAY/BULLET8.BBS)"},
      {Failure(FailureCode::DeviceUnavailable, "D:\\WORK\\CALLERS.LOG", ""),
       "clogstat: Device unavailable: D:\\WORK\\CALLERS.LOG "
       "(its drive is not mapped: see clogstat --help)"},
      // A name from the configuration shows its code page 437 pictures, and
      // no byte of either path reaches a terminal as a control code.
      {Failure(FailureCode::BadFileName, "C:\\SF\\\x1b[2J\x84\x9b.BBS",
               "/srv/\x1b[2J\x07\xc3\xa4.BBS"),
       "clogstat: Bad file name: C:\\SF\\\\x1B[2J\xc3\xa4\xc2\xa2.BBS "
       "(/srv/\\x1B[2J\\x07\xc3\xa4.BBS)"},
      // A cause the message does not tell comes last, its control bytes escaped.
      {Failure(FailureCode::PermissionDenied, "C:\\SF\\WORK\\CLOGSTAT.LCK",
               "/b/SF/WORK/CLOGSTAT.LCK", "another run holds the lock\x1b"),
       "clogstat: Permission denied: C:\\SF\\WORK\\CLOGSTAT.LCK (/b/SF/WORK/CLOGSTAT.LCK); "
       "another run holds the lock\\x1B"},
  };
  for (const auto& c : cases) EXPECT_EQ(StopLine(c.failure), c.line);
}

// The report on standard output stays as it is; the line comes after it.
TEST(StopRun, WritesTheReportThenTheLine) {
  testing::MemoryContext board;
  const RunFailure failure = Failure(FailureCode::FileNotFound, "C:\\X", "/x");
  EXPECT_EQ(StopRun(board.context, failure), 1);
  EXPECT_EQ(board.streams.output, StopReport(failure));
  EXPECT_EQ(board.streams.warnings, "clogstat: File not found: C:\\X (/x)\n");
}

// On a terminal the display learns how many lines the report (and its
// pause) moved the cursor down, so that what follows the run comes below
// the drawing; the line on standard error comes after that.
TEST(StopRun, TellsTheDisplayTheLinesWrittenAtTheCursor) {
  class CountingDisplay : public Display {
   public:
    bool Due() override { return false; }
    void Refresh(const ScreenModel&) override {}
    void Flush(const ScreenModel&) override { events.push_back(-1); }
    void Leave(int linesWritten) override { events.push_back(linesWritten); }
    std::vector<int> events;  // -1 for a Flush
  };
  for (const bool interactive : {false, true}) {
    MemoryFileSystem fileSystem;
    testing::FixedClock clock;
    testing::CapturedStreams streams;
    streams.interactive = interactive;
    CountingDisplay display;
    Context context({fileSystem, clock, streams, &display});
    StopRun(context, Failure(FailureCode::PathNotFound, "C:\\X", "/x"));
    const std::string& output = streams.output;
    const int lineEnds = static_cast<int>(std::count(output.begin(), output.end(), '\n'));
    EXPECT_EQ(lineEnds, interactive ? 4 : 2);
    EXPECT_EQ(display.events, (std::vector<int>{-1, lineEnds})) << interactive;
  }
}

}  // namespace
}  // namespace clogstat
