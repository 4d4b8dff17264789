// The position file's forms: what is written reads back, the earlier
// four-line form still reads, nothing else reads at all, and a file that
// cannot be read is a failure, not a missing file.

#include "scan/position_file.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace clogstat {
namespace {

constexpr LogPosition kNew{123456789012345678, 0x0badf00du, 0xffffffffu};
constexpr LogPosition kOld{77, 0x00000001u, 0x12345678u};

TEST(PositionFile, WrittenFormReadsBack) {
  const std::string bytes = FormatPosition(kNew, kOld);
  EXPECT_EQ(bytes,
            "clogstat position 2\r\n123456789012345678\r\n0badf00d\r\nffffffff\r\n"
            "77\r\n00000001\r\n12345678\r\n");
  EXPECT_EQ(ParsePosition(bytes), (StoredPlaces{kNew, kOld}));
  EXPECT_EQ(ParsePosition(FormatPosition({}, {})), (StoredPlaces{{}, LogPosition{}}));
  // The form of earlier versions holds the new place alone.
  EXPECT_EQ(ParsePosition("clogstat position 1\r\n77\r\n00000001\r\n12345678\r\n"),
            (StoredPlaces{kOld, std::nullopt}));
}

TEST(PositionFile, AnyOtherFormProvesNothing) {
  const std::string old = "77\r\n00000001\r\n12345678\r\n";
  const std::string cases[] = {
      "",
      "clogstat position 2\r\n12\r\n0badf00d\r\nffffffff\r\n",                  // no old place
      "clogstat position 1\r\n12\r\n0badf00d\r\n",                              // a line short
      "clogstat position 1\r\n12\r\n0badf00d\r\nffffffff\r\n" + old,            // more after it
      "clogstat position 3\r\n12\r\n0badf00d\r\nffffffff\r\n" + old,            // another version
      "clogstat position 2\n12\n0badf00d\nffffffff\n77\n00000001\n12345678\n",  // LF only
      "clogstat position 2\r\n012\r\n0badf00d\r\nffffffff\r\n" + old,           // a leading zero
      "clogstat position 2\r\n+12\r\n0badf00d\r\nffffffff\r\n" + old,
      "clogstat position 2\r\n 12\r\n0badf00d\r\nffffffff\r\n" + old,
      "clogstat position 2\r\n1234567890123456789\r\n0badf00d\r\nffffffff\r\n" + old,  // 19 digits
      "clogstat position 2\r\n12\r\n0BADF00D\r\nffffffff\r\n" + old,                   // upper case
      "clogstat position 2\r\n12\r\nbadf00d\r\nffffffff\r\n" + old,                    // 7 digits
      "clogstat position 2\r\n12\r\n0badf00d\r\nffffffff\r\n77\r\n1\r\n12345678\r\n",
      "clogstat position 2\r\n12\r\n0badf00d\r\nffffffff\r\n" + old + "\r\n",  // more after it
      "clogstat position 2\r\n12\r\n0badf00d\r\nffffffff\r\n77\r\n00000001\r\n12345678",
  };
  for (const std::string& bytes : cases) EXPECT_EQ(ParsePosition(bytes), std::nullopt) << bytes;
}

// The new place is tried first; the old one proves the state file that a
// run ended between the two renames left behind.
TEST(PositionFile, ThePlaceOfTheStateFileMatches) {
  const StoredPlaces both{kNew, kOld};
  EXPECT_EQ(MatchingPlace(both, kNew.stateCrc), kNew);
  EXPECT_EQ(MatchingPlace(both, kOld.stateCrc), kOld);
  EXPECT_EQ(MatchingPlace(both, 5), std::nullopt);
  EXPECT_EQ(MatchingPlace({kNew, std::nullopt}, kOld.stateCrc), std::nullopt);
  EXPECT_EQ(MatchingPlace({kNew, kNew}, kNew.stateCrc), kNew);
}

TEST(PositionFile, OnlyAMissingFileOrAnotherFormProvesNothing) {
  MemoryFileSystem memory;
  memory.AddDirectory("C:\\SF\\WORK");
  FileTable files(memory);
  EXPECT_EQ(ReadPositionFile(files), std::nullopt);
  memory.SetFile(kPositionPath, FormatPosition(kNew, kOld));
  EXPECT_EQ(ReadPositionFile(files), (StoredPlaces{kNew, kOld}));
  memory.SetFile(kPositionPath, FormatPosition(kNew, kOld) + std::string(100, ' '));
  EXPECT_EQ(ReadPositionFile(files), std::nullopt);
}

TEST(PositionFile, AFileThatCannotBeReadStopsTheRun) {
  const struct {
    FileOperation operation;
    int error;
    FailureCode failure;
  } cases[] = {
      {FileOperation::Open, EIO, FailureCode::DeviceIoError},
      {FileOperation::Open, EACCES, FailureCode::PathFileAccessError},
      {FileOperation::Open, EMFILE, FailureCode::TooManyFiles},
      {FileOperation::Read, EIO, FailureCode::DeviceIoError},
      {FileOperation::Read, EACCES, FailureCode::PathFileAccessError},
  };
  for (const auto& c : cases) {
    MemoryFileSystem memory;
    memory.SetFile(kPositionPath, FormatPosition(kNew, kOld));
    testing::FaultyFileSystem faults(memory);
    faults.FailOperation(c.operation, 1, c.error);
    FileTable files(faults);
    try {
      ReadPositionFile(files);
      ADD_FAILURE() << c.error << " was not raised";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), c.failure) << c.error;
      EXPECT_EQ(failure.dosPath(), kPositionPath);
    }
    EXPECT_EQ(faults.OperationCount(c.operation), 1);
  }
}

}  // namespace
}  // namespace clogstat
