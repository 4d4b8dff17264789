/*
 * Checks the in-memory file system through its public calls: how a path finds an entry, when
 * written bytes become visible, and how two spellings of one name live side by side. Each test
 * starts from its own empty MemoryFileSystem, fills it with SetFile and compares what Resolve,
 * File, FilePaths or an opened file gives back. ReadAll turns an opened file into a string for
 * those comparisons.
 */
#include "support/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "support/failure_of.h"

namespace clogstat {
namespace {

using testing::FailureOf;

std::string ReadAll(InputFile& file) {
  std::string bytes;
  char buffer[4];
  // The bytes gathered so far give the next offset, and a read of 0 bytes ends the loop: for
  // "log", 3 bytes at offset 0, then none at offset 3.
  while (const std::size_t n = file.ReadAt(bytes.size(), buffer, sizeof buffer))
    bytes.append(buffer, n);
  return bytes;
}

TEST(MemoryFileSystem, NamesIgnoreLetterCaseAndKeepTheirSpelling) {
  MemoryFileSystem fileSystem;
  fileSystem.SetFile("C:\\SF\\Work\\Callers.Log", "log");
  EXPECT_EQ(fileSystem.Resolve("c:/sf/WORK/./x/../CALLERS.LOG"), "C:\\SF\\Work\\Callers.Log");
  // Without a drive the path starts at C:\, and a last name that has no entry keeps the spelling
  // given.
  EXPECT_EQ(fileSystem.Resolve("sf\\work\\New.Dat"), "C:\\SF\\Work\\New.Dat");
  EXPECT_EQ(fileSystem.Resolve("C:"), "C:\\");
  EXPECT_EQ(fileSystem.File("c:\\sf\\work\\callers.log"), "log");
  EXPECT_EQ(fileSystem.File("C:\\SF\\WORK"), std::nullopt);
  EXPECT_EQ(FailureOf([&] { fileSystem.Resolve("D:\\X"); }), FailureCode::DeviceUnavailable);
  auto input = fileSystem.OpenInput(fileSystem.Resolve("C:\\SF\\WORK\\CALLERS.LOG"), Links::Any);
  EXPECT_EQ(ReadAll(*input), "log");
}

TEST(MemoryFileSystem, AReplacementWaitsBesideItsTargetUntilCommitted) {
  MemoryFileSystem fileSystem;
  fileSystem.SetFile("D:\\BBS\\BULLET8.BBS", "old");
  auto reader = fileSystem.OpenInput("D:\\BBS\\BULLET8.BBS", Links::InsideDrives);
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

// Two entries may differ only in letter case, as on the host: a name means
// the one spelt the same, else the first in byte order.
TEST(MemoryFileSystem, TwoSpellingsAreTwoEntries) {
  MemoryFileSystem fileSystem;
  fileSystem.SetFile("C:\\SF\\a.txt", "lower");
  fileSystem.SetFile("C:\\SF\\A.TXT", "upper");
  EXPECT_EQ(fileSystem.File("C:\\SF\\a.txt"), "lower");
  EXPECT_EQ(fileSystem.File("C:\\SF\\A.TXT"), "upper");
  EXPECT_EQ(fileSystem.Resolve("c:\\sf\\a.TXT"), "C:\\SF\\A.TXT");  // the first in byte order
  EXPECT_EQ(fileSystem.FilePaths(), (std::vector<std::string>{"C:\\SF\\A.TXT", "C:\\SF\\a.txt"}));
  // A missing directory still gives a path while its drive exists; a missing drive gives an empty
  // one.
  EXPECT_EQ(fileSystem.HostPath("C:\\NONE\\X"), "C:\\NONE\\X");
  EXPECT_EQ(fileSystem.HostPath("D:\\X"), "");
}

}  // namespace
}  // namespace clogstat
