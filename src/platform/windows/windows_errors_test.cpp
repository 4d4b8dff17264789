/*
 * Checks single error codes against the failures they must give, among them codes that share a
 * failure and codes that the table does not list.
 */
#include "platform/windows/windows_errors.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace clogstat {
namespace {

TEST(WindowsErrors, MapOntoTheFailureTable) {
  // The last three cases, ERROR_CRC, ERROR_GEN_FAILURE and 0, have no row in the table and so must
  // come out as the device error.
  const struct {
    DWORD error;
    FailureCode failure;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, FailureCode::FileNotFound},
      {ERROR_PATH_NOT_FOUND, FailureCode::PathNotFound},
      {ERROR_ACCESS_DENIED, FailureCode::PathFileAccessError},
      {ERROR_WRITE_PROTECT, FailureCode::PermissionDenied},
      {ERROR_SHARING_VIOLATION, FailureCode::PermissionDenied},
      {ERROR_LOCK_VIOLATION, FailureCode::PermissionDenied},
      {ERROR_DISK_FULL, FailureCode::DiskFull},
      {ERROR_HANDLE_DISK_FULL, FailureCode::DiskFull},
      {ERROR_INVALID_NAME, FailureCode::BadFileName},
      {ERROR_FILENAME_EXCED_RANGE, FailureCode::BadFileName},
      {ERROR_TOO_MANY_OPEN_FILES, FailureCode::TooManyFiles},
      {ERROR_NOT_READY, FailureCode::DiskNotReady},
      {ERROR_CRC, FailureCode::DeviceIoError},
      {ERROR_GEN_FAILURE, FailureCode::DeviceIoError},
      {0, FailureCode::DeviceIoError},
  };
  // The code is printed on a mismatch because all cases fail at the same line.
  for (const auto& c : cases)
    EXPECT_EQ(WindowsErrorFailure(c.error), c.failure) << "error " << c.error;
}

}  // namespace
}  // namespace clogstat
