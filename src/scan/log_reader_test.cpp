// The scan of the callers log: start values, the resume search, the end of
// the log, as the run sequence drives them (state loaded, scan, end of scan).

#include "scan/log_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scan/position_file.h"
#include "scan/state_file.h"
#include "support/excerpt_log.h"
#include "support/failure_of.h"
#include "support/memory_board.h"
#include "support/slot_changes.h"
#include "support/small_log.h"
#include "text/crc32.h"

namespace clogstat {
namespace {

using testing::FailureOf;
using testing::MemoryBoard;

const std::string& kHeader = testing::kLogHeader;
std::string Log(const std::vector<int>& callers) { return testing::SmallLog(callers); }

std::string StateFile(single lastCaller) {
  std::string file = FormatPrintedNumber(lastCaller) + "\r\n";
  for (int i = 1; i < RunTotals::kSlots; ++i) file += " 0 \r\n";
  return file;
}

struct ScanOutcome {
  std::optional<FailureCode> end;
  RunTotals loaded;
  RunTotals saved;
  ScanState scan;
};

// Loads a state whose last caller is given, scans, ends the scan; the
// totals as the state file holds them afterwards.
ScanOutcome RunScan(MemoryBoard& board, single storedLastCaller) {
  board.fileSystem.SetFile(testing::kStateFilePath, StateFile(storedLastCaller));
  Context& context = board.NewRun();
  context.board.workDir = "C:\\SF\\WORK";
  LoadState(context);
  ScanOutcome outcome;
  outcome.loaded = context.totals;
  outcome.end = FailureOf([&] { ScanCallersLog(context); });
  EndScan(context);
  outcome.scan = context.scan;
  LoadState(board.NewRun());
  outcome.saved = board.context().totals;
  return outcome;
}

ScanOutcome RunScan(const std::optional<std::string>& log, single storedLastCaller) {
  MemoryBoard board;
  if (log) board.fileSystem.SetFile(testing::kLogPath, *log);
  return RunScan(board, storedLastCaller);
}

TEST(ScanCallersLog, FirstRunOverTheExcerpt) {
  const ScanOutcome outcome = RunScan(testing::kExcerptLog, 0);
  EXPECT_EQ(outcome.end, FailureCode::InputPastEndOfFile);
  EXPECT_EQ(testing::TotalsLine(outcome.saved), testing::kExcerptState);
  EXPECT_EQ(outcome.scan.startDate, "06-01-94");
  EXPECT_EQ(outcome.scan.startCaller, 1041);
  EXPECT_EQ(outcome.scan.lastDate, "06-02-94");
}

struct ScanCase {
  const char* what;
  std::optional<std::string> log;  // none: no log file
  single storedLastCaller;
  const char* changes;  // in the saved state, against the loaded one
  const char* startDate;
  single startCaller;
};

TEST(ScanCallersLog, StartValuesAndResumeSearch) {
  const ScanCase cases[] = {
      {"no log", std::nullopt, 7, "", "", 0},
      {"empty log", "", 7, "", "", 0},
      {"one record only", kHeader, 7, "", "", 0},
      {"two records: start values, nothing classified", kHeader + "Caller #5\r\n", 0, "last=5",
       "06-01-94", 5},
      {"a second line still being written is left for the next run", kHeader + "Caller #5", 0, "",
       "", 0},
      {"second record without # changes nothing", kHeader + "ANSI #12\r\n", 0, "", "06-01-94", 0},
      {"not resuming: counting from the third record", Log({5, 6}), 0, "last=6 color=2", "06-01-94",
       5},
      {"resume from 41: 42's caller record ends the search", Log({40, 41, 42, 43}), 41,
       "last=43 color=2", "06-01-94", 40},
      {"the next caller is the log's first", Log({42, 43}), 41, "last=43 color=2", "06-01-94", 42},
      {"the next caller after a second record without #",
       kHeader + "Log restarted\r\n" + Log({42, 43}).substr(kHeader.size()), 41, "last=43 color=2",
       "06-01-94", 0},
      {"a fresh log with lower numbers: nothing counted", Log({1, 2, 3}), 41, "last=3", "06-01-94",
       1},
      {"nobody called since", Log({40, 41}), 41, "", "06-01-94", 40},
      {"the search meets no caller record", kHeader + "x\r\nANSI\r\nANSI\r\n", 41, "", "06-01-94",
       0},
      {"the only caller is the second record", Log({9}), 0, "last=9 color=1", "06-01-94", 9},
      {"a first record of 52 characters", std::string(48, 'x') + "6-01\r\nCaller #3\r\n", 0,
       "last=3", "6-01", 3},
      {"three comma-separated pieces are three records", Log({3}) + "ANSI, ANSI,ANSI\r\n", 0,
       "last=3 color=4", "06-01-94", 3},
      {"callers so far apart that their difference passes the single range",
       kHeader + "Caller #-3E+38\r\nCaller #3E+38\r\nANSI\r\n", 0, "last=3E+38 color=1", "06-01-94",
       -3e38f},
      {"a start caller that overflows reads as 0", kHeader + "Caller #1E+99\r\nANSI\r\n", 0,
       "color=1", "06-01-94", 0},
  };
  for (const ScanCase& c : cases) {
    const ScanOutcome outcome = RunScan(c.log, c.storedLastCaller);
    EXPECT_EQ(outcome.end, c.log ? FailureCode::InputPastEndOfFile : FailureCode::FileNotFound)
        << c.what;
    EXPECT_EQ(testing::SlotChanges(outcome.loaded, outcome.saved), c.changes) << c.what;
    EXPECT_EQ(outcome.scan.startDate, c.startDate) << c.what;
    EXPECT_EQ(outcome.scan.startCaller, c.startCaller) << c.what;
  }
}

TEST(ScanCallersLog, LogPathIsTheWorkDirectoryAndCallersLog) {
  MemoryBoard board;
  board.fileSystem.SetFile("D:\\BBS\\\\CALLERS.LOG", Log({5, 6}));
  Context& context = board.NewRun();
  context.board.workDir = "D:\\BBS\\";  // the doubled backslash is passed over
  EXPECT_EQ(FailureOf([&] { ScanCallersLog(context); }), FailureCode::InputPastEndOfFile);
  EXPECT_EQ(context.totals.usedColor, 2);
  context.files.CloseAllFiles();
  context.board.workDir = "D:\\NONE";
  EXPECT_EQ(FailureOf([&] { ScanCallersLog(context); }), FailureCode::PathNotFound);
}

// Two runs of the program: one over the log as it first stood, then one over
// the log as it stands later, with a change between the two. The totals
// after the second, as changes against 19 zeros.
struct TwoRuns {
  const char* what;
  std::string first;
  std::string second;
  std::function<void(MemoryFileSystem&)> between;
  const char* changes;
};

constexpr const char* kPositionFilePath = "C:\\SF\\WORK\\CLOGHIST.POS";

std::string Blocks(const std::vector<int>& callers) { return Log(callers).substr(kHeader.size()); }

void NoChange(MemoryFileSystem&) {}

TEST(ScanCallersLog, ResumesWhereTheLastRunsReadingEnded) {
  const std::string twoNodes = Log({1, 3});
  const TwoRuns cases[] = {
      {"callers logged off out of order (two nodes)", twoNodes, twoNodes + Blocks({2, 4}), NoChange,
       "last=4 color=4"},
      {"the same without the position file: the caller search skips caller 2", twoNodes,
       twoNodes + Blocks({2, 4}),
       [](MemoryFileSystem& files) { files.SetFile(kPositionFilePath, ""); }, "last=4 color=3"},
      {"a line being written is read whole by the next run", twoNodes + "ANSI Col",
       twoNodes + "ANSI Color\r\n" + Blocks({2}), NoChange, "last=2 color=4"},
      {"the line feed of the last line end arrives later", twoNodes + "ANSI\r",
       twoNodes + "ANSI\r\nANSI\r\n", NoChange, "last=3 color=4"},
      {"a damaged caller number no longer decides where to go on", Log({1}) + "Caller #1E+99\r\n",
       Log({1}) + "Caller #1E+99\r\n" + Blocks({3}), NoChange, "last=3 color=2"},
      {"a state file edited by hand: the caller search", twoNodes, twoNodes + Blocks({2, 4}),
       [](MemoryFileSystem& files) { files.SetFile(testing::kStateFilePath, StateFile(2)); },
       "last=4 color=3"},
      {"a state file reset by hand counts the whole log again", twoNodes, twoNodes + Blocks({2}),
       [](MemoryFileSystem& files) { files.SetFile(testing::kStateFilePath, StateFile(0)); },
       "last=2 color=3"},
      {"a rotated log: the caller search", twoNodes, Log({7, 8}), NoChange, "last=8 color=2"},
      {"a log begun afresh at the same size: the caller search", Log({1, 3}), Log({4, 6}), NoChange,
       "last=6 color=4"},
      {"a position before the end of the second record", kHeader, Log({1, 2}), NoChange,
       "last=2 color=2"},
      {"a run stopped between the state file and its position file", twoNodes,
       twoNodes + Blocks({2, 4}),
       [](MemoryFileSystem& files) {
         files.SetFile(testing::kStateFilePath, StateFile(3));  // what a later run saved
       },
       "last=4 color=1"},
      {"a carriage return after a lone line feed joins two lines: no line end there",
       twoNodes + "Uploaded X\n\r", twoNodes + "Uploaded X\n\rUploaded Y\r\n", NoChange,
       "last=3 color=2 uploads=1"},
      {"a byte 26 ends every reading at the same place", twoNodes + "\x1A" + Blocks({2}),
       twoNodes + "\x1A" + Blocks({2, 4}), NoChange, "last=3 color=2"},
  };
  for (const TwoRuns& c : cases) {
    MemoryBoard board;
    board.fileSystem.SetFile(testing::kLogPath, c.first);
    board.fileSystem.SetFile(testing::kStateFilePath, StateFile(0));
    ASSERT_EQ(board.Run(), 0) << c.what;
    c.between(board.fileSystem);
    board.fileSystem.SetFile(testing::kLogPath, c.second);
    ASSERT_EQ(board.Run(), 0) << c.what;
    EXPECT_EQ(testing::SlotChanges({}, board.context().totals), c.changes) << c.what;
  }
}

// The position file holds where reading ended and what proves it, and the
// place that proved the state file it replaced; a run that proved none
// writes its new place twice.
TEST(ScanCallersLog, ThePositionFileFollowsTheStateFile) {
  MemoryBoard board;
  const std::string log = Log({1, 2}) + "Caller #3";
  board.fileSystem.SetFile(testing::kLogPath, log);
  ASSERT_EQ(board.Run(), 0);
  const std::string read = Log({1, 2});
  const std::string firstState = *board.fileSystem.File(testing::kStateFilePath);
  const LogPosition first{read.size(), Crc32(read), Crc32(firstState)};
  EXPECT_EQ(board.fileSystem.File(kPositionFilePath), FormatPosition(first, first));
  board.fileSystem.SetFile(testing::kLogPath, read + "ANSI\r\n");
  ASSERT_EQ(board.Run(), 0);
  const std::string second = read + "ANSI\r\n";
  EXPECT_EQ(board.fileSystem.File(kPositionFilePath),
            FormatPosition({second.size(), Crc32(second),
                            Crc32(*board.fileSystem.File(testing::kStateFilePath))},
                           first));
  board.fileSystem.SetFile(testing::kLogPath, "");
  ASSERT_EQ(board.Run(), 0);
  const LogPosition none{0, 0, Crc32(*board.fileSystem.File(testing::kStateFilePath))};
  EXPECT_EQ(board.fileSystem.File(kPositionFilePath), FormatPosition(none, none));
}

// A night with the log away keeps the proven place: the next night goes on
// at it, and counts only what the host added, with no warning of a log
// begun afresh.
TEST(ScanCallersLog, ANightWithoutALogKeepsThePlace) {
  MemoryBoard board;
  const std::string log = Log({1, 2});
  board.fileSystem.SetFile(testing::kLogPath, log);
  ASSERT_EQ(board.Run(), 0);
  const std::string firstPlace = *board.fileSystem.File(kPositionFilePath);
  const LogPosition first = *ParsePosition(firstPlace)->oldPlace;
  board.fileSystem.Remove(testing::kLogPath);
  ASSERT_EQ(board.Run(), 0);
  const LogPosition kept{first.end, first.logCrc,
                         Crc32(*board.fileSystem.File(testing::kStateFilePath))};
  EXPECT_EQ(board.fileSystem.File(kPositionFilePath), FormatPosition(kept, first));
  board.streams.warnings.clear();
  // Node 2's caller 4 logged off before node 1's caller 3: by caller number
  // the search would pass over caller 3.
  board.fileSystem.SetFile(testing::kLogPath, log + Blocks({4, 3}));
  ASSERT_EQ(board.Run(), 0);
  EXPECT_EQ(board.streams.warnings, "");
  EXPECT_EQ(board.context().totals.lastCaller, 3);
  EXPECT_EQ(board.context().totals.usedColor, 4);
}

// Past 2^24 a single no longer tells a caller from the next one, so the
// stored caller and the one to resume at are equal. Only a caller record
// second in the log that is that caller skips the search.
TEST(ScanCallersLog, TheSearchRunsAtCallerNumbersPastTheSingleDigits) {
  const std::string restarted = kHeader + "Log restarted\r\nANSI\r\nANSI\r\n";
  const ScanOutcome searched = RunScan(restarted, 16777216);
  EXPECT_EQ(testing::SlotChanges(searched.loaded, searched.saved), "color=1") << "searched";
  const ScanOutcome skipped = RunScan(kHeader + "Caller #1.7E+07\r\nANSI\r\n", 17000000);
  EXPECT_EQ(testing::SlotChanges(skipped.loaded, skipped.saved), "color=1") << "skipped";
}

// The sysop learns of a scan that counted nothing although the state file
// said to go on: a log that does not exist, a caller to resume at that the
// log does not hold.
TEST(ScanCallersLog, ScansThatCountNothingSaySo) {
  const struct {
    const char* what;
    std::optional<std::string> log;
    single storedLastCaller;
    const char* warnings;
  } cases[] = {
      {"no log", std::nullopt, 7,
       "clogstat: C:\\SF\\WORK\\CALLERS.LOG (C:\\SF\\WORK\\CALLERS.LOG) does not exist; nothing "
       "was counted\n"},
      {"a fresh log", Log({1, 2, 3}), 41,
       "clogstat: C:\\SF\\WORK\\CALLERS.LOG (C:\\SF\\WORK\\CALLERS.LOG) does not hold caller 42 "
       "to resume at (a log begun afresh or edited?); nothing in it was counted\n"},
      {"the caller is found", Log({40, 41, 42}), 41, ""},
      {"not resuming", Log({1, 2, 3}), 0, ""},
  };
  for (const auto& c : cases) {
    MemoryBoard board;
    if (c.log) board.fileSystem.SetFile(testing::kLogPath, *c.log);
    RunScan(board, c.storedLastCaller);
    EXPECT_EQ(board.streams.warnings, c.warnings) << c.what;
  }
}

// A position file that is there but cannot be opened or read proves
// nothing, and is no missing one either: the run stops naming it, and the
// state file and the position file stay as they were.
TEST(ScanCallersLog, AnUnreadablePositionFileStopsTheRun) {
  for (const FileOperation kind : {FileOperation::Open, FileOperation::Read}) {
    for (const int error : {EIO, EACCES, EMFILE}) {
      int stopsAtIt = 0;
      for (int n = 1; n <= 12; ++n) {
        MemoryBoard board;
        board.fileSystem.SetFile(testing::kLogPath, Log({1, 2}));
        ASSERT_EQ(board.Run(), 0);
        board.fileSystem.SetFile(testing::kLogPath, Log({1, 2, 3}));
        const auto state = board.fileSystem.File(testing::kStateFilePath);
        const auto place = board.fileSystem.File(kPositionFilePath);
        board.streams.warnings.clear();
        board.faults.FailOperation(kind, board.faults.OperationCount(kind) + n, error);
        const int status = board.Run();
        if (board.streams.warnings.find("CLOGHIST.POS") == std::string::npos) continue;
        ++stopsAtIt;
        EXPECT_TRUE(board.faults.Fired()) << error;
        EXPECT_EQ(status, 1) << error;
        EXPECT_EQ(board.fileSystem.File(testing::kStateFilePath), state) << error;
        EXPECT_EQ(board.fileSystem.File(kPositionFilePath), place) << error;
      }
      EXPECT_GE(stopsAtIt, 1) << "errno " << error << ": the fault met the position file";
    }
  }
}

// A place past the log's end is a mismatch found before any read there:
// the run finds its place by caller number and ends normally.
TEST(ScanCallersLog, APlacePastTheLogsEndIsAMismatch) {
  for (const std::string place : {"999999999999999999", "9223372036854775807"}) {
    MemoryBoard board;
    board.fileSystem.SetFile(testing::kLogPath, Log({1, 2}));
    ASSERT_EQ(board.Run(), 0);
    const std::string state = *board.fileSystem.File(testing::kStateFilePath);
    const std::string crc = FormatPosition({0, 0, Crc32(state)}, {}).substr(26, 8);
    board.fileSystem.SetFile(kPositionFilePath, "clogstat position 2\r\n" + place +
                                                    "\r\n00000000\r\n" + crc +
                                                    "\r\n0\r\n00000000\r\n00000000\r\n");
    board.fileSystem.SetFile(testing::kLogPath, Log({1, 2, 3}));
    EXPECT_EQ(board.Run(), 0) << place;
    EXPECT_EQ(board.StateLine(), "3 0 0 0 0 0 0 0 0 3 0 0 0 0 0 0 0 0 0") << place;
  }
}

// A read error is no end of the log: the scan raises it, and the run stops
// before anything counted so far is saved.
TEST(ScanCallersLog, AFailingReadIsNoEndOfTheLog) {
  MemoryBoard board;
  std::string log = Log({1});
  for (int i = 0; i < 1000; ++i) log += "ANSI\r\n";
  board.fileSystem.SetFile(testing::kLogPath, log);
  const std::string state = StateFile(0);
  board.fileSystem.SetFile(testing::kStateFilePath, state);
  board.faults.SetReadLimit(1000);
  board.faults.FailOperation(FileOperation::Read, 6, EIO);
  EXPECT_EQ(board.Run(), 1);
  EXPECT_TRUE(board.faults.Fired());
  EXPECT_TRUE(board.streams.output.starts_with("\r\nDevice I/O error in line"))
      << board.streams.output;
  EXPECT_EQ(board.fileSystem.File(testing::kStateFilePath), state);
  EXPECT_EQ(board.fileSystem.File("C:\\SF\\WORK\\CLOGHIST.POS"), std::nullopt);
  EXPECT_EQ(board.Run(), 0);
  EXPECT_EQ(board.StateLine(), "1 0 0 0 0 0 0 0 0 1001 0 0 0 0 0 0 0 0 0");
}

}  // namespace
}  // namespace clogstat
