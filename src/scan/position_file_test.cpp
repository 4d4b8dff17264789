// The position file's form: what is written reads back, and nothing else
// reads at all.

#include "scan/position_file.h"

#include <gtest/gtest.h>

#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace clogstat {
namespace {

TEST(PositionFile, WrittenFormReadsBack) {
  const LogPosition position{1234567890123, 0x0badf00du, 0xffffffffu};
  const std::string bytes = FormatPosition(position);
  EXPECT_EQ(bytes, "clogstat position 1\r\n1234567890123\r\n0badf00d\r\nffffffff\r\n");
  EXPECT_EQ(ParsePosition(bytes), position);
  EXPECT_EQ(ParsePosition(FormatPosition({})), LogPosition{});
}

TEST(PositionFile, AnyOtherFormProvesNothing) {
  const char* const cases[] = {
      "",
      "clogstat position 1\r\n12\r\n0badf00d\r\n",                      // a line short
      "clogstat position 2\r\n12\r\n0badf00d\r\nffffffff\r\n",          // another version
      "clogstat position 1\n12\n0badf00d\nffffffff\n",                  // LF only
      "clogstat position 1\r\n012\r\n0badf00d\r\nffffffff\r\n",         // a leading zero
      "clogstat position 1\r\n+12\r\n0badf00d\r\nffffffff\r\n",
      "clogstat position 1\r\n 12\r\n0badf00d\r\nffffffff\r\n",
      "clogstat position 1\r\n18446744073709551616\r\n0badf00d\r\nffffffff\r\n",  // past 64 bits
      "clogstat position 1\r\n12\r\n0BADF00D\r\nffffffff\r\n",          // upper case
      "clogstat position 1\r\n12\r\nbadf00d\r\nffffffff\r\n",           // 7 digits
      "clogstat position 1\r\n12\r\n0badf00d\r\nffffffff\r\n\r\n",      // more after it
      "clogstat position 1\r\n12\r\n0badf00d\r\nffffffff",              // no last line end
  };
  for (const char* bytes : cases) EXPECT_EQ(ParsePosition(bytes), std::nullopt) << bytes;
}

TEST(PositionFile, AFileThatCannotBeReadProvesNothing) {
  MemoryFileSystem fileSystem;
  EXPECT_EQ(ReadPositionFile(fileSystem), std::nullopt);  // no drive C:
  fileSystem.SetFile(kPositionPath, FormatPosition({7, 1, 2}));
  EXPECT_EQ(ReadPositionFile(fileSystem), (LogPosition{7, 1, 2}));
  fileSystem.SetFile(kPositionPath, FormatPosition({7, 1, 2}) + std::string(100, ' '));
  EXPECT_EQ(ReadPositionFile(fileSystem), std::nullopt);
  testing::FaultyFileSystem faults(fileSystem);
  faults.FailOperation(FileOperation::Read, 1, EIO);
  EXPECT_EQ(ReadPositionFile(faults), std::nullopt);
}

}  // namespace
}  // namespace clogstat
