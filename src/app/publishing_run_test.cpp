// Runs that publish copies of the bulletin: where in the run they are
// written and refused, and what a failure leaves.

#include <gtest/gtest.h>

#include <cerrno>

#include "app/run_program.h"
#include "bulletin/bulletin_encoders.h"
#include "support/memory_board.h"
#include "text/cp437.h"

namespace clogstat {
namespace {

using testing::kStateFilePath;
using testing::MemoryBoard;

constexpr const char* kPlain = "C:\\SF\\DISPLAY\\BULLET8.BBS";
constexpr const char* kColor = "C:\\SF\\DISPLAY\\BULLET8.CLR";
constexpr const char* kHtml = "C:\\WEB\\stats.html";
constexpr const char* kText = "C:\\WEB\\stats.txt";
constexpr const char* kJson = "C:\\WEB\\stats.json";

class PublishingRun : public ::testing::Test {
 protected:
  PublishingRun() {
    board.fileSystem.AddDirectory("C:\\WEB");
    board.Run();  // the configuration and the state file, written by a first run
  }
  int Run(PublishedCopies copies) {
    Context& context = board.NewRun();
    context.copies = std::move(copies);
    return RunProgram(context);
  }
  std::string File(const char* path) { return board.fileSystem.File(path).value_or("(none)"); }

  MemoryBoard board;
};

TEST_F(PublishingRun, CopiesFollowTheBulletins) {
  ASSERT_EQ(Run({kHtml, kText, kJson}), 0) << board.streams.warnings;
  const std::string plain = File(kPlain);
  ASSERT_TRUE(plain.starts_with("\f"));
  // The UTF-8 text is the plain bulletin without its form feed and CRs.
  std::string lines;
  for (const char c : plain.substr(1))
    if (c == '\n')
      lines.push_back(c);
    else if (c != '\r')
      lines.append(Cp437Glyph(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(File(kText), lines);
  EXPECT_TRUE(File(kHtml).starts_with("<!DOCTYPE html>"));
  EXPECT_NE(File(kJson).find("\"runAt\": \"1996-03-15T23:59:59+00:00\""), std::string::npos);
}

TEST_F(PublishingRun, WithoutCopiesNothingMoreIsWritten) {
  const auto before = board.fileSystem.FilePaths();
  ASSERT_EQ(Run({}), 0);
  EXPECT_EQ(board.fileSystem.FilePaths(), before);
}

// A copy that would replace the log or a bulletin is found before the
// state file is read: the state stays as it was.
TEST_F(PublishingRun, CopyOverABoardFileStopsBeforeTheState) {
  const std::string state = File(kStateFilePath);
  const struct {
    PublishedCopies copies;
    const char* named;
  } cases[] = {
      {{"", kPlain, ""}, "C:\\SF\\DISPLAY\\BULLET8.BBS"},
      {{"C:\\SF\\DISPLAY\\BULLET8.CLR", "", ""}, "C:\\SF\\DISPLAY\\BULLET8.CLR"},
      {{"", "", "C:\\SF\\WORK\\CALLERS.LOG"}, "C:\\SF\\WORK\\CALLERS.LOG"},
  };
  for (const auto& c : cases) {
    board.streams.warnings.clear();
    board.fileSystem.SetFile(kStateFilePath, " 41 \r\n");  // would be recovered if it were read
    EXPECT_EQ(Run(c.copies), 1);
    EXPECT_EQ(File(kStateFilePath), " 41 \r\n") << c.named;
    EXPECT_NE(board.streams.warnings.find(std::string("clogstat: Bad file name: ") + c.named),
              std::string::npos)
        << board.streams.warnings;
    EXPECT_NE(board.streams.warnings.find("would replace it"), std::string::npos);
  }
}

// A copy that fails stops the run after the bulletins, naming the copy by
// its host path alone; the old copy stays whole.
TEST_F(PublishingRun, FailedCopyStopsNamingIt) {
  board.fileSystem.SetFile(kText, "old text");
  board.fileSystem.SetReadOnly(kText);
  board.fileSystem.SetFile(kColor, "old colour");
  EXPECT_EQ(Run({"", kText, kJson}), 1);
  EXPECT_EQ(File(kText), "old text");
  EXPECT_EQ(File(kJson), "(none)");
  EXPECT_TRUE(File(kColor).starts_with("\f\x1B[0;33;40;1m")) << "the bulletins come first";
  EXPECT_NE(board.streams.warnings.find("clogstat: Path/File access error: C:\\WEB\\stats.txt\n"),
            std::string::npos)
      << board.streams.warnings;

  EXPECT_EQ(Run({"", "", "C:\\NOSUCH\\stats.json"}), 1);
  EXPECT_NE(board.streams.warnings.find("clogstat: Path not found: C:\\NOSUCH\\stats.json\n"),
            std::string::npos)
      << board.streams.warnings;
}

// Each step of writing a copy, made to fail: the run stops with the fault,
// the bulletins and the state written before it; the old copy stays whole
// unless the fault came after its rename, and no temporary file is left.
TEST_F(PublishingRun, EveryStepOfACopyFails) {
  const auto count = [&](FileOperation kind) { return board.faults.OperationCount(kind); };
  const struct {
    FileOperation kind;
    int error;
    const char* stop;
  } cases[] = {
      {FileOperation::Open, EMFILE, "Too many files"},
      {FileOperation::Write, ENOSPC, "Disk full"},
      {FileOperation::Flush, EIO, "Device I/O error"},  // of the temporary file
      {FileOperation::Rename, EROFS, "Permission denied"},
  };
  for (const auto& c : cases) {
    const int before = count(c.kind);
    ASSERT_EQ(Run({}), 0);
    const int perRun = count(c.kind) - before;
    board.fileSystem.SetFile(kText, "old text");
    board.fileSystem.SetFile(kColor, "old colour");
    board.streams.warnings.clear();
    board.faults.FailOperation(c.kind, count(c.kind) + perRun + 1, c.error);
    EXPECT_EQ(Run({"", kText, ""}), 1) << c.stop;
    EXPECT_TRUE(board.faults.Fired()) << c.stop;
    EXPECT_EQ(File(kText), "old text") << c.stop;
    EXPECT_NE(File(kColor), "old colour") << c.stop;
    EXPECT_TRUE(board.streams.warnings.ends_with(std::string("\nclogstat: ") + c.stop +
                                                 ": C:\\WEB\\stats.txt\n"))
        << board.streams.warnings;
    for (const std::string& path : board.fileSystem.FilePaths())
      EXPECT_FALSE(IsTemporaryName(path)) << c.stop << ": " << path;
  }
  // A fault in the flush of the folder after the rename: the copy is new.
  const int before = count(FileOperation::Flush);
  ASSERT_EQ(Run({}), 0);
  const int perRun = count(FileOperation::Flush) - before;
  board.faults.FailOperation(FileOperation::Flush, count(FileOperation::Flush) + perRun + 2, EIO);
  EXPECT_EQ(Run({"", kText, ""}), 1);
  EXPECT_TRUE(board.faults.Fired());
  EXPECT_TRUE(File(kText).starts_with(std::string(21, ' ')));
}

}  // namespace
}  // namespace clogstat
