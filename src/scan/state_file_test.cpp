// The resume state file: loading, the state recovery, saving.

#include "scan/state_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "support/failure_of.h"
#include "support/memory_board.h"

namespace clogstat {
namespace {

using testing::FailureOf;
using testing::kStateFilePath;
using testing::MemoryBoard;
using testing::TotalsLine;

// Checks how the 19 totals travel between CLOGHIST.DAT and a run's context, on a memory board in
// place of a disk. A test seeds the state file or leaves it out, takes a context from NewRun,
// calls LoadState, SaveState or CreateState, then looks at the totals, the stored bytes and the
// warnings. A second NewRun on the same board plays the next run and reads what the first one
// wrote. This helper builds the runs of equal lines that fill most of those files.
std::string Lines(const std::string& value, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += value + "\r\n";
  return lines;
}

// The 19 slots of a fresh run, in the form that TotalsLine and StateLine give.
const std::string kZeros = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";

struct LoadCase {
  const char* what;
  std::string file;
  // Empty when the load must succeed.
  std::optional<FailureCode> failure;
  // Checked after a failed load too, because LoadState keeps the slots it read before the failure.
  std::string totals;
  bool resuming;
  // The last caller plus 1, set as soon as slot 1 is read. It stays 0 for the empty file, where
  // that first read already fails.
  single resumeTarget;
};

TEST(LoadState, ReadsNineteenNumberFields) {
  // In the overflow case 1E+39 is above the largest single, about 3.4E+38, so slot 2 stays 0 while
  // slot 1 and the target 8 are already set. In the exponent case 12345680 + 1 is still exact,
  // being below 2^24.
  const LoadCase cases[] = {
      {"19 zeros", Lines(" 0 ", 19), std::nullopt, kZeros, false, 1},
      {"last caller 41", " 41 \r\n" + Lines(" 0 ", 18), std::nullopt,
       "41 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", true, 42},
      {"10 values: the read fails at the eleventh, the ten are kept",
       Lines(" 41 ", 1) + Lines(" 3 ", 9), FailureCode::InputPastEndOfFile,
       "41 3 3 3 3 3 3 3 3 3 0 0 0 0 0 0 0 0 0", true, 42},
      {"empty", "", FailureCode::InputPastEndOfFile, kZeros, false, 0},
      {"20 lines: the twentieth is not read", Lines(" 5 ", 20), std::nullopt,
       "5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5", true, 6},
      {"two numbers on one line shift the later slots", " 1 \r\n 2 3 \r\n" + Lines(" 4 ", 17),
       std::nullopt, "1 2 3 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4", true, 2},
      {"exponent form: 12345680, as the target shows", Lines(" 1.234568E+07 ", 19), std::nullopt,
       testing::Words(Lines("1.234568E+07", 19)), true, 12345681},
      {"values without digits read as 0", Lines("abc", 19), std::nullopt, kZeros, false, 1},
      {"a value beyond the single range", " 7 \r\n 1E+39 \r\n" + Lines(" 0 ", 17),
       FailureCode::Overflow, "7 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", true, 8},
  };
  for (const LoadCase& c : cases) {
    MemoryBoard board;
    board.fileSystem.SetFile(kStateFilePath, c.file);
    Context& context = board.NewRun();
    EXPECT_EQ(FailureOf([&] { LoadState(context); }), c.failure) << c.what;
    EXPECT_EQ(TotalsLine(context.totals), c.totals) << c.what;
    EXPECT_EQ(context.scan.resuming, c.resuming) << c.what;
    EXPECT_EQ(context.scan.resumeTarget, c.resumeTarget) << c.what;
    // Silent even when the load fails: the warning belongs to CreateState.
    EXPECT_EQ(board.streams.warnings, "") << c.what;
  }
}

TEST(LoadState, MissingFileFailsToTheStateRecovery) {
  MemoryBoard board;
  EXPECT_EQ(FailureOf([&] { LoadState(board.NewRun()); }), FailureCode::FileNotFound);
}

TEST(SaveState, WritesNineteenPrintedNumbersAndKeepsTheReservedSlot) {
  MemoryBoard board;
  // One line, seven, one, nine and one make 19, which puts 77 in slot 9 and 12345678 in slot 19.
  board.fileSystem.SetFile(kStateFilePath, " 1046 \r\n" + Lines(" 2 ", 7) + " 77 \r\n" +
                                               Lines(" 2 ", 9) + " 12345678 \r\n");
  Context& context = board.NewRun();
  LoadState(context);
  // Slot 2, the second line of the file. Its minus sign takes the place of the leading blank.
  context.totals.speedCount[0] = -3;
  SaveState(context);
  EXPECT_EQ(
      board.fileSystem.File(kStateFilePath),
      " 1046 \r\n-3 \r\n" + Lines(" 2 ", 6) + " 77 \r\n" + Lines(" 2 ", 9) + " 1.234568E+07 \r\n");
  LoadState(board.NewRun());
  // A single holds 12345678 exactly; the loss comes from printing seven digits, so the next run
  // gets 12345680.
  EXPECT_EQ(board.context().totals.newMembers, 12345680);
}

// A state file cut short keeps its bytes as CLOGHIST.BAD, and a warning
// names both files; the new one holds the values read and zeros.
TEST(CreateState, ClosesEveryFileKeepsTheUnreadableOneAndWritesTheValuesAsTheyStand) {
  MemoryBoard board;
  const std::string cut = Lines(" 9 ", 10);
  board.fileSystem.SetFile(kStateFilePath, cut);
  // Shows that an earlier kept file is replaced, not added to.
  board.fileSystem.SetFile("C:\\SF\\WORK\\CLOGHIST.BAD", "an older one");
  Context& context = board.NewRun();
  EXPECT_EQ(FailureOf([&] { LoadState(context); }), FailureCode::InputPastEndOfFile);
  CreateState(context);  // the state file is still open from the failed read
  EXPECT_EQ(board.StateLine(), "9 9 9 9 9 9 9 9 9 9 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(board.fileSystem.File("C:\\SF\\WORK\\CLOGHIST.BAD"), cut);
  EXPECT_EQ(board.streams.warnings,
            "clogstat: C:\\SF\\WORK\\CLOGHIST.DAT (C:\\SF\\WORK\\CLOGHIST.DAT) did not read as "
            "19 numbers and was written anew; its old bytes are kept in C:\\SF\\WORK\\CLOGHIST.BAD "
            "(C:\\SF\\WORK\\CLOGHIST.BAD)\n");
  LoadState(board.NewRun());
  EXPECT_EQ(TotalsLine(board.context().totals), "9 9 9 9 9 9 9 9 9 9 0 0 0 0 0 0 0 0 0");
}

// A missing state file leaves nothing to keep.
TEST(CreateState, AMissingFileIsWrittenWithoutAWarning) {
  MemoryBoard board;
  Context& context = board.NewRun();
  EXPECT_EQ(FailureOf([&] { LoadState(context); }), FailureCode::FileNotFound);
  CreateState(context);
  EXPECT_EQ(board.StateLine(), kZeros);
  // The probe finds no state file, so CreateState never opens the .BAD path for writing.
  EXPECT_EQ(board.fileSystem.File("C:\\SF\\WORK\\CLOGHIST.BAD"), std::nullopt);
  EXPECT_EQ(board.streams.warnings, "");
}

TEST(SaveState, AFailingWriteLeavesThePreviousFileWhole) {
  // Each step of the save fails in turn, and the full disk must come out as DiskFull from all
  // three.
  for (const FileOperation failing :
       {FileOperation::Write, FileOperation::Flush, FileOperation::Rename}) {
    MemoryBoard board;
    const std::string previous = " 41 \r\n" + Lines(" 1 ", 18);
    board.fileSystem.SetFile(kStateFilePath, previous);
    board.faults.FailOperation(failing, 1, ENOSPC);
    Context& context = board.NewRun();
    // Differs from the stored 41, so a new file that got through would be noticed.
    context.totals.lastCaller = 99;
    EXPECT_EQ(FailureOf([&] { SaveState(context); }), FailureCode::DiskFull);
    context.files.CloseAllFiles();
    EXPECT_EQ(board.fileSystem.File(kStateFilePath), previous);
    // No position file or half-written file may remain either, since the two files are only valid
    // as a pair.
    EXPECT_EQ(board.fileSystem.FilePaths(), std::vector<std::string>{kStateFilePath});
  }
}

// A state file that a Unix tool saved with line feeds alone gives each line
// its own value, silently; mixed line ends read the same.
TEST(LoadState, ALineFeedAloneEndsALine) {
  const struct {
    const char* what;
    std::string oddLineEnd, evenLineEnd;
  } cases[] = {{"dos2unix", " \n", " \n"},
               {"no blank", "\n", "\n"},
               {"CR LF", " \r\n", " \r\n"},
               {"mixed", " \r\n", "\n"}};
  for (const auto& c : cases) {
    MemoryBoard board;
    std::string file;
    for (int i = 1; i <= 19; ++i)
      file += " " + std::to_string(i) + (i % 2 == 1 ? c.oddLineEnd : c.evenLineEnd);
    board.fileSystem.SetFile(kStateFilePath, file);
    Context& context = board.NewRun();
    LoadState(context);
    EXPECT_EQ(TotalsLine(context.totals), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19")
        << c.what;
    EXPECT_EQ(board.streams.warnings, "") << c.what;
  }
}

}  // namespace
}  // namespace clogstat
