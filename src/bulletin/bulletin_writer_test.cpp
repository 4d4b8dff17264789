#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iterator>
#include <optional>
#include <string>

#include "bulletin/graph_scale.h"
#include "support/failure_of.h"
#include "support/golden.h"
#include "support/memory_context.h"

namespace clogstat {
namespace {

using testing::FailureOf;
using testing::MemoryContext;

constexpr const char* kPlainPath = "C:\\SF\\DISPLAY\\BULLET8.BBS";
constexpr const char* kColorPath = "C:\\SF\\DISPLAY\\BULLET8.CLR";

// The bulletin matches its golden file, made by hand from the rules.
void ExpectGolden(const std::optional<std::string>& bytes, const std::string& name) {
  ASSERT_TRUE(bytes) << name << " was not written";
  const std::optional<std::string> expected = testing::Golden(name);
  ASSERT_TRUE(expected) << "no golden file " << name;
  EXPECT_EQ(*bytes, *expected) << name;
}

// What follows the label of a row in the plain bulletin, up to its line end.
std::string RowAfter(const std::string& bulletin, const std::string& label) {
  const auto start = bulletin.find(label);
  if (start == std::string::npos) return "(no row)";
  const auto from = start + label.size();
  return bulletin.substr(from, bulletin.find("\r\n", from) - from);
}

class BulletinWriterTest : public ::testing::Test {
 protected:
  BulletinWriterTest() {
    board.fileSystem.AddDirectory("C:\\SF\\DISPLAY");
    BoardConfig& config = board.context.board;
    config.boardName = "Harbour Light BBS";
    config.displayDir = "C:\\SF\\DISPLAY";
    config.plainBulletinName = "BULLET8.BBS";
    config.colorBulletinName = "BULLET8.CLR";
  }

  // Both bulletins, as the run writes them: the scale first, Plain, then Color.
  void WriteBoth() {
    board.context.scale.capacity = 50;
    FitGraphScale(board.context);
    WriteBulletin(board.context, BulletinStyle::Plain);
    WriteBulletin(board.context, BulletinStyle::Color);
  }
  std::optional<std::string> Plain() const { return board.fileSystem.File(kPlainPath); }
  std::optional<std::string> Color() const { return board.fileSystem.File(kColorPath); }

  MemoryContext board;
  RunTotals& totals = board.context.totals;
  ScanState& scan = board.context.scan;
};

TEST_F(BulletinWriterTest, MadeUpBoard) {
  scan.startDate = "01-02-96";
  scan.lastDate = "03-15-96";
  scan.startCaller = 1000;
  totals.lastCaller = 1320;
  const single speeds[] = {0, 35, 0, 60, 0, 190, 30};
  std::copy(std::begin(speeds), std::end(speeds), totals.speedCount);
  totals.newMembers = 12;
  totals.usedColor = 280;
  totals.bulletinsRead = 75;
  totals.lakotaQwk = 4;
  totals.commentsToSysop = 9;
  totals.failedPassword = 3;
  totals.filesDownloaded = 140;
  totals.filesUploaded = 22;
  totals.doorsUsed = 66;
  totals.reservedTotal = 99999;  // no row, and no part in the scale
  WriteBoth();
  // Thirteen rows move the colour: the cycle wraps to step 1 at Files uploaded.
  ExpectGolden(Plain(), "made_up_board.bbs");
  ExpectGolden(Color(), "made_up_board.clr");
}

// A first run without a callers log: no start date, today's date, all zero.
TEST_F(BulletinWriterTest, FirstRunWithoutLog) {
  board.context.board.boardName = "Moonrake 515 (Node 1)";
  board.clock.time = {2000, 1, 9, 4, 30, 0, 0};
  WriteBoth();
  ExpectGolden(Plain(), "first_run.bbs");
  ExpectGolden(Color(), "first_run.clr");
}

TEST_F(BulletinWriterTest, Capacity150WidensBothLabels) {
  scan.startDate = "12-30-99";
  scan.lastDate = "01-02-00";
  totals.lastCaller = 1500;   // exactly 10 x capacity: 50 cells
  totals.speedCount[1] = 29;  // below callersPerCell: no cells
  totals.speedCount[3] = 1000;
  totals.speedCount[5] = 30;
  WriteBoth();
  ExpectGolden(Plain(), "capacity_150.bbs");
}

// Values only an edited state file holds: a negative total, and values
// between 0 and 1 that move the colour though their row may be left out.
TEST_F(BulletinWriterTest, EditedState) {
  scan.startDate = "03-01-96";
  scan.lastDate = "03-02-96";
  scan.startCaller = 500;
  totals.lastCaller = 493;
  totals.speedCount[0] = 0.5f;
  totals.speedCount[1] = 12;
  totals.ripColor = 0.25f;
  totals.bulletinsRead = 3;
  WriteBoth();
  ExpectGolden(Color(), "edited_state.clr");
}

TEST_F(BulletinWriterTest, BarCells) {
  const struct {
    single value;
    int cells;
    const char* printed;
  } cases[] = {{-7, 0, "-7 "},     {0, 0, " 0 "},           {9, 0, " 9 "},
               {10, 1, " 10 "},    {19.5f, 1, " 19.5 "},    {490, 49, " 490 "},
               {500, 50, " 500 "}, {100000, 50, " 100000 "}};  // beyond the scale: cut at capacity
  for (const auto& c : cases) {
    board.context.scale.capacity = 50;  // as fitted to at most 500
    ComputeGraphScale(board.context);
    totals.lastCaller = c.value;
    WriteBulletin(board.context, BulletinStyle::Plain);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RowAfter(*Plain(), "Total callers : "), std::string(c.cells, '\xB0') + c.printed);
  }
}

// Whatever the scale, the axis is 74 characters and the last character of
// label i stands above bar cell 10 x i.
TEST_F(BulletinWriterTest, AxisLineKeepsItsPlaces) {
  for (single capacity : {50.0f, 100.0f, 150.0f, 500.0f, 1000.0f, 1250.0f, 50000.0f, 1e19f}) {
    MemoryContext fresh;
    fresh.fileSystem.AddDirectory("C:\\SF\\DISPLAY");
    fresh.context.board = board.context.board;
    fresh.context.scale.capacity = capacity;
    ComputeGraphScale(fresh.context);
    WriteBulletin(fresh.context, BulletinStyle::Plain);
    const std::string file = *fresh.fileSystem.File(kPlainPath);
    const auto start = file.find("\r\n") + 2;
    const std::string axis = file.substr(start, file.find("\r\n", start) - start);
    SCOPED_TRACE(capacity);
    ASSERT_EQ(axis.size(), 74u);
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(axis[20 + 10 * i], fresh.context.scale.labels[i - 1].back());
    EXPECT_EQ(axis.substr(71), "00+");
  }
}

TEST_F(BulletinWriterTest, TodaysDateIsTakenOnceForBothFiles) {
  scan.startDate = "01-02-96";
  board.clock.time = {1996, 3, 5, 23, 59, 59, 99};
  board.context.scale.capacity = 50;
  FitGraphScale(board.context);
  WriteBulletin(board.context, BulletinStyle::Plain);
  board.clock.time = {1996, 3, 6, 0, 0, 0, 0};  // midnight passes between the files
  WriteBulletin(board.context, BulletinStyle::Color);
  EXPECT_EQ(scan.lastDate, "03-05-96");
  const std::string header = "Harbour Light BBS from 01-02-96 to 03-05-96\r\n";
  EXPECT_NE(Plain()->find(header), std::string::npos);
  EXPECT_NE(Color()->find(header), std::string::npos);
}

TEST_F(BulletinWriterTest, BoardNameIsWrittenWhole) {
  board.context.board.boardName = std::string(300, 'N');
  scan.lastDate = "03-15-96";
  WriteBoth();
  const std::string header =
      "\f" + std::string(21, ' ') + std::string(300, 'N') + " from  to 03-15-96\r\n";
  EXPECT_EQ(Plain()->substr(0, header.size()), header);
}

TEST_F(BulletinWriterTest, PathIsDisplayDirSeparatorAndName) {
  const struct {
    const char* displayDir;
    const char* file;
  } cases[] = {
      {"C:\\SF\\DISPLAY", kPlainPath},
      {"C:\\SF\\DISPLAY\\", kPlainPath},  // two separators in a row
      {"", "C:\\BULLET8.BBS"},            // the root of drive C:
  };
  for (const auto& c : cases) {
    MemoryContext fresh;
    fresh.fileSystem.AddDirectory("C:\\SF\\DISPLAY");
    fresh.context.board = board.context.board;
    fresh.context.board.displayDir = c.displayDir;
    fresh.context.scale.capacity = 50;
    FitGraphScale(fresh.context);
    WriteBulletin(fresh.context, BulletinStyle::Plain);
    SCOPED_TRACE(c.displayDir);
    EXPECT_TRUE(fresh.fileSystem.File(c.file));
  }
}

TEST_F(BulletinWriterTest, FailuresAreRaisedAndKeepTheOldFile) {
  board.fileSystem.SetFile(kPlainPath, "old bulletin");
  board.faults.FailOperation(FileOperation::Write, 1, ENOSPC);
  EXPECT_EQ(FailureOf([&] { WriteBoth(); }), FailureCode::DiskFull);
  EXPECT_EQ(Plain(), "old bulletin");
  EXPECT_EQ(Color(), std::nullopt);  // not attempted after the plain one failed

  board.context.board.displayDir = "C:\\SF\\GONE";
  EXPECT_EQ(FailureOf([&] { WriteBulletin(board.context, BulletinStyle::Color); }),
            FailureCode::PathNotFound);
}

}  // namespace
}  // namespace clogstat
