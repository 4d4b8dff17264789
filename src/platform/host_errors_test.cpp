/*
 * Pins the errno table entry by entry through HostErrorFailure, then checks that RaiseHostError
 * throws a RunFailure with the mapped code and its text.
 */
#include "platform/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace clogstat {
namespace {

TEST(HostErrors, MapOntoTheFailureTable) {
  // EIO, EINVAL and 0 have no row in the table, so they pin the fallback to DeviceIoError.
  const struct {
    int error;
    FailureCode failure;
  } cases[] = {
      {ENOENT, FailureCode::FileNotFound},
      {ENOTDIR, FailureCode::PathNotFound},
      {EISDIR, FailureCode::PathFileAccessError},
      {EACCES, FailureCode::PathFileAccessError},
      {EPERM, FailureCode::PathFileAccessError},
      {EROFS, FailureCode::PermissionDenied},
      {EBUSY, FailureCode::PermissionDenied},
      {ETXTBSY, FailureCode::PermissionDenied},
      {ENOSPC, FailureCode::DiskFull},
      {EFBIG, FailureCode::DiskFull},
      {ENAMETOOLONG, FailureCode::BadFileName},
      {EMFILE, FailureCode::TooManyFiles},
      {ENFILE, FailureCode::TooManyFiles},
      {EIO, FailureCode::DeviceIoError},
      {EINVAL, FailureCode::DeviceIoError},
      {0, FailureCode::DeviceIoError},
  };
  // The number goes into the message because the loop reports every row from the same place.
  for (const auto& c : cases)
    EXPECT_EQ(HostErrorFailure(c.error), c.failure) << "errno " << c.error;
}

TEST(HostErrors, RaiseCarriesTheMappedCode) {
  try {
    RaiseHostError(ENOSPC);
    FAIL();
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), FailureCode::DiskFull);
    EXPECT_EQ(failure.message(), "Disk full");
  }
}

}  // namespace
}  // namespace clogstat
