// The configuration file: the six fields, the default file, and the cases
// in which the run stops instead of overwriting a file it cannot read.

#include "config/configuration_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/failure_of.h"
#include "support/memory_board.h"

namespace clogstat {
namespace {

using testing::FailureOf;
using testing::kConfigFilePath;
using testing::MemoryBoard;

// Spelled out in full rather than taken from the code under test, so that a changed default shows
// up as a failure. Only the first six lines are values; the rest is a legend that the loader does
// not read.
constexpr const char* kDefaultFile =
    "0000000\r\n"
    "Moonrake 515 (Node 1)\r\n"
    "C:\\SF\\WORK\r\n"
    "C:\\SF\\DISPLAY\r\n"
    "BULLET8.BBS\r\n"
    "BULLET8.CLR\r\n"
    "----------------\r\n"
    "BBS Name\r\n"
    "Where CLOGSTAT.EXE are stored\r\n"
    "Where Display Files are Stored\r\n"
    "ASCII Bulletin Name\r\n"
    "COLOR Bulletin Name\r\n"
    "\r\n"
    "CLOGSTAT.CFG will be stored in the C:\\SF\\WORK directory\r\n";

// The five texts joined by "|".
std::string Joined(const BoardConfig& board) {
  // The reserved number is not shown, since the loader drops it. An empty value shows as two bars
  // together, as in "Moon||C:\\D".
  return board.boardName + "|" + board.workDir + "|" + board.displayDir + "|" +
         board.plainBulletinName + "|" + board.colorBulletinName;
}

// The configuration stage as the run sequence makes it: the recovery runs
// when LoadConfiguration fails. The failure that would stop the run, if any.
std::optional<FailureCode> ConfigurationStage(Context& context) {
  // The load's own failure is dropped here: when both steps fail, the recovery's failure is the
  // one returned.
  if (!FailureOf([&] { LoadConfiguration(context); })) return std::nullopt;
  return FailureOf([&] { ConfigurationRecovery(context); });
}

// A missing file fails at the probe's opening, so nothing stays open as file 1 and the recovery is
// free to write the defaults and read them back.
TEST(LoadConfiguration, MissingFileIsWrittenWithTheDefaultsAndRead) {
  MemoryBoard board;
  Context& context = board.NewRun();
  EXPECT_EQ(FailureOf([&] { LoadConfiguration(context); }), FailureCode::FileNotFound);
  ConfigurationRecovery(context);
  EXPECT_EQ(board.fileSystem.File(kConfigFilePath), kDefaultFile);
  EXPECT_EQ(Joined(context.board),
            "Moonrake 515 (Node 1)|C:\\SF\\WORK|C:\\SF\\DISPLAY|BULLET8.BBS|BULLET8.CLR");
  context.files.OpenForWrite(1, kConfigFilePath);  // no file is left open
}

TEST(LoadConfiguration, SixFieldsByTheFieldRules) {
  // board is the expected result of Joined. In the row with the unquoted comma, 0, Moon, rake,
  // C:\W, C:\D and P.BBS already make six fields, so P.BBS lands in the color bulletin's place and
  // C.CLR is not read.
  const struct {
    const char* what;
    std::string file;
    const char* board;
  } cases[] = {
      {"the default file", kDefaultFile,
       "Moonrake 515 (Node 1)|C:\\SF\\WORK|C:\\SF\\DISPLAY|BULLET8.BBS|BULLET8.CLR"},
      {"a comma in the board name shifts the later values",
       "0\r\nMoon, rake\r\nC:\\W\r\nC:\\D\r\nP.BBS\r\nC.CLR\r\n", "Moon|rake|C:\\W|C:\\D|P.BBS"},
      {"a quoted board name keeps its comma",
       "0\r\n\"Moon, rake\"\r\nC:\\W\r\nC:\\D\r\nP.BBS\r\nC.CLR\r\n",
       "Moon, rake|C:\\W|C:\\D|P.BBS|C.CLR"},
      {"blanks around values are dropped",
       "0\r\n   Moon  \r\n C:\\W \r\nC:\\D\r\nP.BBS  \r\nC.CLR\r\n",
       "Moon|C:\\W|C:\\D|P.BBS|C.CLR"},
      {"a number, a blank and text on the first line",
       "0 Moon\r\nC:\\W\r\nC:\\D\r\nP.BBS\r\nC.CLR\r\nlegend\r\n", "Moon|C:\\W|C:\\D|P.BBS|C.CLR"},
      {"a word without digits reads as the number 0",
       "none\r\nMoon\r\nC:\\W\r\nC:\\D\r\nP.BBS\r\nC.CLR\r\n", "Moon|C:\\W|C:\\D|P.BBS|C.CLR"},
      {"an empty line gives an empty value", "0\r\nMoon\r\n\r\nC:\\D\r\nP.BBS\r\nC.CLR\r\n",
       "Moon||C:\\D|P.BBS|C.CLR"},
      {"a trailing backslash stays", "0\r\nMoon\r\nC:\\W\\\r\nC:\\D\r\nP.BBS\r\nC.CLR\r\n",
       "Moon|C:\\W\\|C:\\D|P.BBS|C.CLR"},
      {"six values on one line", "0,Moon,C:\\W,C:\\D,P.BBS,C.CLR\r\n",
       "Moon|C:\\W|C:\\D|P.BBS|C.CLR"},
      {"whatever follows the sixth value",
       "0\r\nMoon\r\nC:\\W\r\nC:\\D\r\nP.BBS\r\nC.CLR\r\n"
       "\"unclosed \x1a\x01\xff\n\n",
       "Moon|C:\\W|C:\\D|P.BBS|C.CLR"},
  };
  for (const auto& c : cases) {
    MemoryBoard board;
    board.fileSystem.SetFile(kConfigFilePath, c.file);
    Context& context = board.NewRun();
    // The stage also returns none after a successful recovery, so this line alone does not prove
    // that the file was read. The unchanged file and the single opening below do; for the row that
    // holds the default file, only the opening count can tell.
    EXPECT_EQ(ConfigurationStage(context), std::nullopt) << c.what;
    EXPECT_EQ(Joined(context.board), c.board) << c.what;
    EXPECT_EQ(board.fileSystem.File(kConfigFilePath), c.file) << c.what;
    // The probe's opening reads the fields too.
    EXPECT_EQ(board.faults.OperationCount(FileOperation::Open), 1) << c.what;
  }
}

// Each of these files opens but fails while it is being read, which leaves it open as file 1. The
// recovery's opening for writing is then refused, and that refusal is what keeps the sysop's file.
// The 1E+39 row passes the probe, which reads the value as text, and fails when it is read as a
// number.
TEST(LoadConfiguration, AFileThatCannotBeReadStopsTheRunAndStaysUnchanged) {
  const struct {
    const char* what;
    std::string file;
    FailureCode stop;
  } cases[] = {
      {"empty", "", FailureCode::FileAlreadyOpen},
      {"blanks only", "   ", FailureCode::FileAlreadyOpen},
      {"five fields", "0\r\nMoon\r\nC:\\W\r\nC:\\D\r\nP.BBS\r\n", FailureCode::FileAlreadyOpen},
      {"a first value beyond the single range", "1E+39\r\nMoon\r\nC:\\W\r\nC:\\D\r\nP\r\nC\r\n",
       FailureCode::FileAlreadyOpen},
  };
  for (const auto& c : cases) {
    MemoryBoard board;
    board.fileSystem.SetFile(kConfigFilePath, c.file);
    EXPECT_EQ(ConfigurationStage(board.NewRun()), c.stop) << c.what;
    EXPECT_EQ(board.fileSystem.File(kConfigFilePath), c.file) << c.what;
  }
}

TEST(LoadConfiguration, ADefaultFileThatCannotBeWrittenStopsWithItsFailure) {
  MemoryBoard noWorkDirectory;
  // The board's file system is replaced by one that has C:\SF but no WORK folder, so the default
  // file has nowhere to go.
  noWorkDirectory.fileSystem = MemoryFileSystem();
  noWorkDirectory.fileSystem.AddDirectory("C:\\SF");
  EXPECT_EQ(ConfigurationStage(noWorkDirectory.NewRun()), FailureCode::PathNotFound);

  MemoryBoard fullDisk;
  // There is no configuration file yet, so the write that fails is the recovery's own.
  fullDisk.faults.FailOperation(FileOperation::Write, 1, ENOSPC);
  EXPECT_EQ(ConfigurationStage(fullDisk.NewRun()), FailureCode::DiskFull);
  // No partly written default file may stay behind, or the next run would read it as the
  // configuration.
  EXPECT_EQ(fullDisk.fileSystem.FilePaths(), std::vector<std::string>{});
}

TEST(LoadConfiguration, WarnsOnceOnStandardErrorOfLineFeedsWithoutCarriageReturn) {
  MemoryBoard board;
  // The line feed after C:\D is dropped without ending the field, which runs on to C:\DP.BBS. The
  // later values move up one place, and the extra line X supplies the sixth, so the load still
  // succeeds and only the warning tells of the damage.
  board.fileSystem.SetFile(kConfigFilePath, "0\r\nMoon\r\nC:\\W\r\nC:\\D\nP.BBS\r\nC.CLR\r\nX\r\n");
  for (int run = 0; run < 2; ++run) {
    // A new run warns afresh, while the second pass below shares this context and must stay
    // silent.
    Context& context = board.NewRun();
    EXPECT_EQ(ConfigurationStage(context), std::nullopt);
    ConfigurationStage(context);  // a restarted pass reads it again
    EXPECT_EQ(Joined(context.board), "Moon|C:\\W|C:\\DP.BBS|C.CLR|X");
  }
  // The path appears twice because the warning gives the board's path and then the host path,
  // which are the same on this memory board.
  const std::string warning =
      "clogstat: C:\\SF\\WORK\\CLOGSTAT.CFG (C:\\SF\\WORK\\CLOGSTAT.CFG) has a line feed without a "
      "carriage return "
      "(saved by a Unix editor?); save it with CR LF line ends\n";
  EXPECT_EQ(board.streams.warnings, warning + warning);  // once in each run

  // With no carriage return, comma or blank to end it, the first field takes in the whole file and
  // leaves nothing for the five texts. The warning must come out even though the read fails.
  MemoryBoard unix;
  unix.fileSystem.SetFile(kConfigFilePath, "0\nMoon\nC:\\W\nC:\\D\nP.BBS\nC.CLR\n");
  EXPECT_EQ(ConfigurationStage(unix.NewRun()), FailureCode::FileAlreadyOpen);
  EXPECT_EQ(unix.streams.warnings, warning);
}

// A board name typed in UTF-8 is read as it stands (its bytes are the
// bulletins' code page 437 letters) and named once per run, in both forms;
// a name in code page 437 is what the file should hold, and says nothing.
TEST(LoadConfiguration, WarnsOnceOfABoardNameInUtf8) {
  const std::string rest = "\r\nC:\\W\r\nC:\\D\r\nP.BBS\r\nC.CLR\r\n";
  MemoryBoard board;
  // C3 A9 is the letter é in UTF-8. As code page 437 the same two bytes are U+251C and U+2310, the
  // second form that the warning is expected to show.
  board.fileSystem.SetFile(kConfigFilePath, "0\r\nCaf\xC3\xA9" + rest);
  Context& context = board.NewRun();
  EXPECT_EQ(ConfigurationStage(context), std::nullopt);
  ConfigurationStage(context);  // a restarted pass reads it again
  EXPECT_EQ(context.board.boardName, "Caf\xC3\xA9");
  EXPECT_EQ(board.streams.warnings,
            "clogstat: the board name \"Caf\xC3\xA9\" in C:\\SF\\WORK\\CLOGSTAT.CFG "
            "(C:\\SF\\WORK\\CLOGSTAT.CFG) is UTF-8, which the bulletins show as code page 437 "
            "letters (\"Caf\u251C\u2310\"); write it in code page 437 (iconv -f UTF-8 -t CP437)\n");

  MemoryBoard cp437;
  // Byte 82 is é in code page 437. On its own it is not valid UTF-8, so the name is not mistaken
  // for it.
  cp437.fileSystem.SetFile(kConfigFilePath, "0\r\nCaf\x82" + rest);
  EXPECT_EQ(ConfigurationStage(cp437.NewRun()), std::nullopt);
  EXPECT_EQ(cp437.streams.warnings, "");
}

}  // namespace
}  // namespace clogstat
