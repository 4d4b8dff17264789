/*
 * Drives the in-memory file system through its public calls, first alone and then beneath a
 * FileTable. Paths go through Resolve to an identity, which the open calls take; written bytes
 * show under the target's name only after Commit. The last test counts the operations of one good
 * run, then repeats the run on a fresh file system for each of them with that one made to fail.
 */
#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "textio/file_table.h"

namespace clogstat {
namespace {

using testing::FailureOf;

// Reads from the offset reached so far until a read hands over no bytes. The buffer is four bytes,
// so longer files take several reads.
std::string ReadAll(InputFile& file) {
  std::string bytes;
  char buffer[4];
  while (const std::size_t n = file.ReadAt(bytes.size(), buffer, sizeof buffer))
    bytes.append(buffer, n);
  return bytes;
}

TEST(MemoryFileSystem, NamesIgnoreLetterCaseAndKeepTheirSpelling) {
  MemoryFileSystem fileSystem;
  fileSystem.SetFile("C:\\SF\\Work\\Callers.Log", "log");
  // The "x" directory does not exist, yet the path resolves because the ".." after it cancels it.
  EXPECT_EQ(fileSystem.Resolve("c:/sf/WORK/./x/../CALLERS.LOG"), "C:\\SF\\Work\\Callers.Log");
  // A path without a drive or leading backslash is taken from the root of C:, and a name with no
  // entry keeps the caller's spelling.
  EXPECT_EQ(fileSystem.Resolve("sf\\work\\New.Dat"), "C:\\SF\\Work\\New.Dat");
  EXPECT_EQ(fileSystem.Resolve("C:"), "C:\\");
  EXPECT_EQ(fileSystem.File("c:\\sf\\work\\callers.log"), "log");
  EXPECT_EQ(fileSystem.File("C:\\SF\\WORK"), std::nullopt);
  EXPECT_EQ(FailureOf([&] { fileSystem.Resolve("D:\\X"); }), FailureCode::DeviceUnavailable);
  auto input = fileSystem.OpenInput(fileSystem.Resolve("C:\\SF\\WORK\\CALLERS.LOG"));
  EXPECT_EQ(ReadAll(*input), "log");
}

TEST(MemoryFileSystem, AReplacementWaitsBesideItsTargetUntilCommitted) {
  MemoryFileSystem fileSystem;
  fileSystem.SetFile("D:\\BBS\\BULLET8.BBS", "old");
  auto reader = fileSystem.OpenInput("D:\\BBS\\BULLET8.BBS");
  auto output = fileSystem.OpenOutput("D:\\BBS\\BULLET8.BBS");
  output->Write("new", 3);
  EXPECT_EQ(
      fileSystem.FilePaths(),
      (std::vector<std::string>{"D:\\BBS\\BULLET8.BBS", "D:\\BBS\\BULLET8.BBS.clogstat-000001"}));
  output->Commit();
  EXPECT_EQ(fileSystem.FilePaths(), (std::vector<std::string>{"D:\\BBS\\BULLET8.BBS"}));
  EXPECT_EQ(fileSystem.File("D:\\BBS\\BULLET8.BBS"), "new");
  EXPECT_EQ(ReadAll(*reader), "old");  // an open reader keeps the version it opened
}

TEST(MemoryFileSystem, ThePlannedOperationFailsWithTheMappedHostError) {
  MemoryFileSystem fileSystem;
  fileSystem.SetFile("C:\\A", "abcdefgh");
  fileSystem.SetReadLimit(3);
  fileSystem.FailOperation(FileOperation::Read, 2, EIO);
  auto input = fileSystem.OpenInput("C:\\A");
  char buffer[8];
  EXPECT_EQ(input->ReadAt(0, buffer, sizeof buffer), 3u);
  EXPECT_EQ(FailureOf([&] { input->ReadAt(3, buffer, sizeof buffer); }), FailureCode::DeviceIoError);
  // The plan covers the second read alone, so the same read now succeeds. The refused read counts
  // too, which makes three.
  EXPECT_EQ(input->ReadAt(3, buffer, sizeof buffer), 3u);
  EXPECT_EQ(fileSystem.OperationCount(FileOperation::Read), 3);
  EXPECT_EQ(fileSystem.OperationCount(FileOperation::Open), 1);
}

// A small run: read the state, write it anew, read it back. Every operation
// of it is made to fail in turn; each time the failure is raised as the host
// error maps it, the state file is the old one or the new one whole, and no
// temporary file is left once the files are closed.
TEST(MemoryFileSystem, EveryOperationOfARunCanFail) {
  constexpr const char* kState = "C:\\SF\\WORK\\CLOGHIST.DAT";
  const auto run = [&](MemoryFileSystem& fileSystem) {
    FileTable files(fileSystem);
    files.OpenForRead(1, kState);
    const single total = files.ReadNumberField(1) + 1;
    files.CloseAllFiles();
    files.OpenForWrite(1, kState);
    files.WriteNumber(1, total, LineEnd::End);
    files.OpenForWrite(2, "C:\\SF\\WORK\\OTHER.TXT");
    files.WriteText(2, "other", LineEnd::End);
    files.CloseAllFiles();
    files.OpenForRead(1, kState);
    EXPECT_EQ(files.ReadNumberField(1), total);
  };
  const auto fresh = [] {
    MemoryFileSystem fileSystem;
    fileSystem.SetFile(kState, " 41 \r\n");
    // Two bytes a read spread the six-byte state over several reads, each of which can then fail.
    fileSystem.SetReadLimit(2);
    return fileSystem;
  };
  MemoryFileSystem counted = fresh();
  run(counted);
  int walked = 0;
  for (int kind = 0; kind < static_cast<int>(FileOperation::kCount); ++kind) {
    const auto operation = static_cast<FileOperation>(kind);
    for (int n = 1; n <= counted.OperationCount(operation); ++n, ++walked) {
      // Counts run from creation, so every n needs a file system of its own.
      MemoryFileSystem fileSystem = fresh();
      fileSystem.FailOperation(operation, n, ENOSPC);
      EXPECT_EQ(FailureOf([&] { run(fileSystem); }), FailureCode::DiskFull) << kind << " " << n;
      const auto state = fileSystem.File(kState);
      // A failure before the state's rename leaves 41, and one in the later read back leaves 42. A
      // missing file matches neither.
      EXPECT_TRUE(state == " 41 \r\n" || state == " 42 \r\n") << kind << " " << n;
      for (const std::string& path : fileSystem.FilePaths())
        EXPECT_FALSE(IsTemporaryName(path)) << kind << " " << n;
    }
  }
  // Guards against a walk that passes because hardly any operations were counted.
  EXPECT_GT(walked, 15);
}

}  // namespace
}  // namespace clogstat
