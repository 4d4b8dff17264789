// Opening, writing and closing through the file table, on files in memory.

#include "files/file_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/failure_of.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace clogstat {
namespace {

using testing::FailureOf;

// The fixture's set-up puts kConfig on the memory disk but not kState, so in the fixture's tests
// kState exists only once a test has set it or written and closed it.
constexpr const char* kConfig = "C:\\SF\\WORK\\CLOGSTAT.CFG";
constexpr const char* kState = "C:\\SF\\WORK\\CLOGHIST.DAT";

// The table works through the fault layer, which works on the memory files, so a test can make one
// host operation fail and then look at the files underneath directly.
class FileTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fileSystem.SetFile(kConfig, "old configuration\r\n");
    // A second drive with a directory and no files. No drive E is set up, which the failure cases
    // rely on.
    fileSystem.AddDirectory("D:\\BBS");
  }
  std::vector<std::string> FilePaths() const { return fileSystem.FilePaths(); }

  // The order of these three matters: each is built on the one before it, and they are destroyed
  // in reverse, so the table is gone before the file systems it refers to.
  MemoryFileSystem fileSystem;
  testing::FaultyFileSystem faults{fileSystem};
  FileTable files{faults};
};

TEST_F(FileTableTest, LinesAreBuiltFromPiecesAndWrittenAtClose) {
  files.OpenForWrite(1, kState);
  files.WriteNumber(1, 5, LineEnd::End);
  files.WriteText(1, "x", LineEnd::Open);
  files.WriteText(1, "y", LineEnd::End);
  files.WriteNumber(1, -7, LineEnd::Open);
  // Until the closing nothing lies under the final name, not even an empty file.
  EXPECT_EQ(fileSystem.File(kState), std::nullopt);
  files.CloseAllFiles();
  // A number is written with a space or a minus sign before it and a space after it. LineEnd::Open
  // adds no line end, so x and y join into one line and the last line stays unended.
  EXPECT_EQ(fileSystem.File(kState), " 5 \r\nxy\r\n-7 ");
  // The list is compared whole, so a temporary file left behind would fail the test as well.
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{kState, kConfig}));
}

TEST_F(FileTableTest, WritingReplacesTheOldContentsWhole) {
  // Lower case and forward slashes still lead to the existing file, so this replaces it and makes
  // no second one.
  files.OpenForWrite(2, "c:/sf/work/clogstat.cfg");
  files.WriteText(2, "new", LineEnd::Open);
  files.CloseAllFiles();
  EXPECT_EQ(fileSystem.File(kConfig), "new");
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{kConfig}));  // the old spelling stays
}

TEST_F(FileTableTest, ReadBackWhatWasWritten) {
  files.OpenForWrite(1, kState);
  // The values run from 0 to 18009 in steps of 1000.5. Halves of this size are exact in a single
  // and need few digits, so the text must read back as exactly the same value.
  for (int i = 0; i < 19; ++i) files.WriteNumber(1, static_cast<single>(i * 1000.5), LineEnd::End);
  files.CloseAllFiles();
  files.OpenForRead(1, kState);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(files.ReadNumberField(1), static_cast<single>(i * 1000.5));
  // Nineteen lines were written, so the twentieth read meets the end of the data.
  EXPECT_EQ(FailureOf([&] { files.ReadNumberField(1); }), FailureCode::InputPastEndOfFile);
}

TEST_F(FileTableTest, ClosingStartsOverAtTheFirstByte) {
  files.OpenForRead(1, kConfig);
  EXPECT_EQ(files.ReadTextField(1), "old configuration");
  files.CloseAllFiles();
  files.CloseAllFiles();  // nothing open: nothing happens
  // The same number is opened again, and neither the position nor buffered bytes of the earlier
  // reader may carry over.
  files.OpenForRead(1, kConfig);
  EXPECT_EQ(files.ReadTextField(1), "old configuration");
}

// The cases run in turn on one table, so a failing call that changed an entry would upset the
// cases after it.
TEST_F(FileTableTest, FailuresOfTheTable) {
  const struct {
    const char* what;
    std::function<void(FileTable&)> action;
    FailureCode failure;
  } cases[] = {
      {"number 0", [](FileTable& f) { f.OpenForRead(0, kConfig); },
       FailureCode::BadFileNameOrNumber},
      {"number 256", [](FileTable& f) { f.OpenForWrite(256, kState); },
       FailureCode::BadFileNameOrNumber},
      {"empty path", [](FileTable& f) { f.OpenForRead(1, ""); }, FailureCode::BadFileNameOrNumber},
      {"read not open", [](FileTable& f) { f.ReadTextField(3); }, FailureCode::BadFileNameOrNumber},
      {"write not open", [](FileTable& f) { f.WriteText(3, "x", LineEnd::End); },
       FailureCode::BadFileNameOrNumber},
      {"read -1", [](FileTable& f) { f.ReadNumberField(-1); }, FailureCode::BadFileNameOrNumber},
      {"number in use", [](FileTable& f) { f.OpenForRead(1, kState); },
       FailureCode::FileAlreadyOpen},
      {"write a file open for reading",
       [](FileTable& f) { f.OpenForWrite(2, "C:\\SF\\..\\SF\\WORK\\clogstat.cfg"); },
       FailureCode::FileAlreadyOpen},
      {"write a file open for writing",
       [](FileTable& f) { f.OpenForWrite(3, "sf/work/CLOGHIST.DAT"); },
       FailureCode::FileAlreadyOpen},
      {"write under reading", [](FileTable& f) { f.WriteNumber(1, 1, LineEnd::End); },
       FailureCode::BadFileMode},
      {"read under writing", [](FileTable& f) { f.ReadTextField(2); },
       FailureCode::InputPastEndOfFile},
      {"number under writing", [](FileTable& f) { f.ReadNumberField(2); },
       FailureCode::InputPastEndOfFile},
      {"no file", [](FileTable& f) { f.OpenForRead(3, "C:\\SF\\WORK\\CALLERS.LOG"); },
       FailureCode::FileNotFound},
      {"no directory", [](FileTable& f) { f.OpenForRead(3, "C:\\SF\\LOGS\\CALLERS.LOG"); },
       FailureCode::PathNotFound},
      {"no directory to write in", [](FileTable& f) { f.OpenForWrite(3, "D:\\GONE\\BULLET8.BBS"); },
       FailureCode::PathNotFound},
      {"a file as a directory",
       [](FileTable& f) { f.OpenForRead(3, "C:\\SF\\WORK\\CLOGSTAT.CFG\\X"); },
       FailureCode::PathNotFound},
      {"read a directory", [](FileTable& f) { f.OpenForRead(3, "C:\\SF\\WORK"); },
       FailureCode::PathFileAccessError},
      {"write a directory", [](FileTable& f) { f.OpenForWrite(3, "D:\\BBS\\"); },
       FailureCode::PathFileAccessError},
      {"write the drive root", [](FileTable& f) { f.OpenForWrite(3, "D:"); },
       FailureCode::PathFileAccessError},
      {"no drive", [](FileTable& f) { f.OpenForRead(3, "E:\\X"); }, FailureCode::DeviceUnavailable},
      {"bad name", [](FileTable& f) { f.OpenForWrite(3, "D:\\BBS\\BULLET?.BBS"); },
       FailureCode::BadFileName},
  };
  // The cases count on this state: number 1 reads kConfig, number 2 writes kState and number 3 is
  // free. kState is not on the disk yet, so the case "number in use" also shows that the number is
  // checked before the file is looked for.
  files.OpenForRead(1, kConfig);
  files.OpenForWrite(2, kState);
  for (const auto& c : cases) EXPECT_EQ(FailureOf([&] { c.action(files); }), c.failure) << c.what;
  // Failed openings leave their numbers free and the files as they were.
  files.OpenForRead(3, kConfig);
  // Numbers 1 and 3 read the same file, each from its own position, so both get the first line.
  EXPECT_EQ(files.ReadTextField(3), "old configuration");
  EXPECT_EQ(files.ReadTextField(1), "old configuration");
  files.CloseAllFiles();
  EXPECT_EQ(fileSystem.File(kConfig), "old configuration\r\n");
  // Number 2 was opened and nothing was written under it; committing it still makes an empty file.
  EXPECT_EQ(fileSystem.File(kState), "");
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{kState, kConfig}));
}

// The file a failure concerns, as the program named it and as it lies on
// the host (the memory's own spelling here); empty for none.
template <typename Action>
std::pair<std::string, std::string> NamedFile(Action&& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return {failure.dosPath(), failure.hostPath()};
  }
  // No case expects this pair, so an action that raises nothing fails the comparison. It also
  // differs from a failure that names no file, which gives two empty strings.
  return {"no failure", ""};
}

TEST_F(FileTableTest, FailuresNameTheFileTheyConcern) {
  // The mixed case shows where the host path gets its spelling: parts that exist take the stored
  // one (Display), while parts that don't exist keep the one given (GONE, callers.log).
  fileSystem.AddDirectory("C:\\SF\\Display");
  // 1E+39 is a well-formed number, but a single ends near 3.4E+38, so reading it overflows.
  fileSystem.SetFile(kState, " 1E+39 \r\n");
  const struct {
    const char* what;
    std::function<void(FileTable&)> action;
    std::string dosPath, hostPath;
  } cases[] = {
      {"no file", [](FileTable& f) { f.OpenForRead(1, "c:\\sf\\work\\callers.log"); },
       "c:\\sf\\work\\callers.log", "C:\\SF\\WORK\\callers.log"},
      {"no directory", [](FileTable& f) { f.OpenForWrite(1, "C:\\sf\\DISPLAY\\GONE\\B.BBS"); },
       "C:\\sf\\DISPLAY\\GONE\\B.BBS", "C:\\SF\\Display\\GONE\\B.BBS"},
      {"a file as a directory", [](FileTable& f) { f.OpenForRead(1, "SF\\WORK\\CLOGSTAT.CFG\\X"); },
       "SF\\WORK\\CLOGSTAT.CFG\\X", "C:\\SF\\WORK\\CLOGSTAT.CFG\\X"},
      {"no drive", [](FileTable& f) { f.OpenForRead(1, "E:\\BBS\\X"); }, "E:\\BBS\\X", ""},
      {"bad name", [](FileTable& f) { f.OpenForWrite(1, "d:\\bbs\\B?.BBS"); }, "d:\\bbs\\B?.BBS",
       "D:\\BBS\\B?.BBS"},
      {"past the end",
       [](FileTable& f) {
         f.OpenForRead(1, kConfig);
         // The file holds one line, so this read succeeds and the next one raises the failure.
         f.ReadTextField(1);
         f.ReadTextField(1);
       },
       kConfig, kConfig},
      {"a number beyond the single range",
       [](FileTable& f) {
         f.OpenForRead(2, kState);
         f.ReadNumberField(2);
       },
       kState, kState},
      {"a failed commit",
       [this](FileTable& f) {
         // Renaming belongs to the commit, so the opening succeeds and the failure comes out of
         // CloseAllFiles, still with the path as it was given.
         faults.FailOperation(FileOperation::Rename, 1, ENOSPC);
         f.OpenForWrite(1, "d:/bbs/B.BBS");
         f.CloseAllFiles();
       },
       "d:/bbs/B.BBS", "D:\\BBS\\B.BBS"},
      {"a file number not open", [](FileTable& f) { f.ReadTextField(9); }, "", ""},
  };
  for (const auto& c : cases) {
    // Each case gets a new table, because several leave number 1 or 2 open when they fail.
    FileTable table(faults);
    EXPECT_EQ(NamedFile([&] { c.action(table); }), std::make_pair(c.dosPath, c.hostPath)) << c.what;
  }
}

TEST_F(FileTableTest, AReadOnlyFileIsNotReplaced) {
  fileSystem.SetReadOnly(kConfig);
  // The refusal comes at the opening, before any text is accepted, and it leaves number 1 free for
  // the reading below.
  EXPECT_EQ(FailureOf([&] { files.OpenForWrite(1, kConfig); }), FailureCode::PathFileAccessError);
  files.OpenForRead(1, kConfig);
  EXPECT_EQ(files.ReadTextField(1), "old configuration");
}

TEST_F(FileTableTest, AFileOpenForWritingCanStillBeReadAsItWas) {
  files.OpenForWrite(1, kConfig);
  // Reading beside a writer is allowed, since the writer's text is kept apart from the old file
  // until the closing. The reverse order, writing a file already open for reading, is refused with
  // "File already open".
  files.OpenForRead(2, kConfig);
  files.WriteText(1, "new", LineEnd::End);
  files.CloseAllFiles();
  files.OpenForRead(2, kConfig);
  EXPECT_EQ(files.ReadTextField(2), "new");
}

TEST_F(FileTableTest, AFailedCommitKeepsTheOldFileAndTheOthersAreCommitted) {
  for (const FileOperation failing :
       {FileOperation::Write, FileOperation::Flush, FileOperation::Rename}) {
    MemoryFileSystem memory;
    memory.SetFile(kConfig, "old");
    memory.SetFile(kState, "old state");
    testing::FaultyFileSystem failingOnce(memory);
    // Only the first operation of the kind fails. Entry 1 is committed before entry 2, so the
    // failure hits kConfig and kState goes through. The texts are short enough to stay buffered,
    // so even the failing write happens within CloseAllFiles.
    failingOnce.FailOperation(failing, 1, ENOSPC);
    FileTable table(failingOnce);
    table.OpenForWrite(1, kConfig);
    table.OpenForWrite(2, kState);
    table.WriteText(1, "new", LineEnd::End);
    table.WriteText(2, "new state", LineEnd::End);
    EXPECT_EQ(FailureOf([&] { table.CloseAllFiles(); }), FailureCode::DiskFull);
    EXPECT_EQ(memory.File(kConfig), "old");
    EXPECT_EQ(memory.File(kState), "new state\r\n");
    EXPECT_EQ(memory.FilePaths(), (std::vector<std::string>{kState, kConfig}));
    // Would raise "File already open" if the failed commit had left the entry in place.
    table.OpenForWrite(1, kConfig);  // every number is free again
  }
}

TEST_F(FileTableTest, AFailedWriteDropsTheNewVersionAtOnce) {
  faults.FailOperation(FileOperation::Write, 1, EIO);
  files.OpenForWrite(1, kConfig);
  // With its line end a piece takes 1002 bytes, so the loop offers up to 100,200 bytes, enough to
  // force a write before the closing.
  const std::string piece(1000, 'x');
  std::optional<FailureCode> failure;
  for (int i = 0; i < 100 && !failure; ++i)
    failure = FailureOf([&] { files.WriteText(1, piece, LineEnd::End); });
  EXPECT_EQ(failure, FailureCode::DeviceIoError);
  // The temporary file is already gone here, before the entry is closed.
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{kConfig}));
  // The entry stays open but remembers its failure, and later writes raise the same one again.
  EXPECT_EQ(FailureOf([&] { files.WriteText(1, "more", LineEnd::End); }),
            FailureCode::DeviceIoError);
  files.CloseAllFiles();  // the failure was raised once; the old file stays
  EXPECT_EQ(fileSystem.File(kConfig), "old configuration\r\n");
}

TEST_F(FileTableTest, AnEntryNeverClosedLeavesTheOldFile) {
  {
    // The inner scope destroys the table without CloseAllFiles; destruction drops the new version
    // and commits nothing.
    FileTable abandoned(fileSystem);
    abandoned.OpenForWrite(1, kConfig);
    abandoned.WriteText(1, "lost", LineEnd::End);
  }
  EXPECT_EQ(fileSystem.File(kConfig), "old configuration\r\n");
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{kConfig}));
}

TEST_F(FileTableTest, LongOutputGoesToTheFileInPieces) {
  files.OpenForWrite(1, kState);
  // 998 characters and the two bytes of the line end make 1000 bytes a line, so 300 lines give the
  // 300,000 bytes expected below.
  const std::string line(998, 'b');
  for (int i = 0; i < 300; ++i) files.WriteText(1, line, LineEnd::End);
  // Counted before the closing, so these writes were made while text was still being added.
  EXPECT_GE(faults.OperationCount(FileOperation::Write), 4);
  files.CloseAllFiles();
  EXPECT_EQ(fileSystem.File(kState)->size(), 300'000u);
}

// A small run through the file table: read the state, write it anew, read it back. Every operation
// of it is made to fail in turn; each time the failure is raised as the host
// error maps it, the state file is the old one or the new one whole, and no
// temporary file is left once the files are closed.
TEST(FileTableFaults, EveryOperationOfARunCanFail) {
  const auto run = [&](FileSystem& fileSystem) {
    // The table is local to the run, so a failure that leaves the run midway also destroys the
    // table, which drops whatever was still open for writing.
    FileTable files(fileSystem);
    files.OpenForRead(1, kState);
    const single total = files.ReadNumberField(1) + 1;
    // Number 1 and the state file must both be free before the file can be opened for writing.
    files.CloseAllFiles();
    files.OpenForWrite(1, kState);
    files.WriteNumber(1, total, LineEnd::End);
    // A second written file lets a commit fail after the state file is already in place, which is
    // why both 41 and 42 are accepted below.
    files.OpenForWrite(2, "C:\\SF\\WORK\\OTHER.TXT");
    files.WriteText(2, "other", LineEnd::End);
    files.CloseAllFiles();
    files.OpenForRead(1, kState);
    EXPECT_EQ(files.ReadNumberField(1), total);
  };
  MemoryFileSystem counting;
  counting.SetFile(kState, " 41 \r\n");
  testing::FaultyFileSystem counted(counting);
  // Both passes use the same read limit, or the counts taken here would not match the operations
  // of the failing runs.
  counted.SetReadLimit(2);
  // This run has no faults; it only counts how many operations of each kind there are to fail.
  run(counted);
  int walked = 0;
  for (int kind = 0; kind < static_cast<int>(FileOperation::kCount); ++kind) {
    const auto operation = static_cast<FileOperation>(kind);
    // Every n-th operation of the kind gets its own run on new files, so no run sees what an
    // earlier one left.
    for (int n = 1; n <= counted.OperationCount(operation); ++n, ++walked) {
      MemoryFileSystem fileSystem;
      fileSystem.SetFile(kState, " 41 \r\n");
      testing::FaultyFileSystem faults(fileSystem);
      faults.SetReadLimit(2);
      faults.FailOperation(operation, n, ENOSPC);
      EXPECT_EQ(FailureOf([&] { run(faults); }), FailureCode::DiskFull) << kind << " " << n;
      const auto state = fileSystem.File(kState);
      EXPECT_TRUE(state == " 41 \r\n" || state == " 42 \r\n") << kind << " " << n;
      for (const std::string& path : fileSystem.FilePaths())
        EXPECT_FALSE(IsTemporaryName(path)) << kind << " " << n;
    }
  }
  // Guards against a test that checks nothing: with all counts at 0 the loops would pass without a
  // single failing run.
  EXPECT_GT(walked, 15);
}

}  // namespace
}  // namespace clogstat
