/*
 * Turns Windows error codes into the program's failures through one constant table, which the
 * raising function reaches by way of the lookup. Several codes share a failure, so the original
 * code cannot be recovered from the result.
 */
#include "platform/windows/windows_errors.h"

#include <windows.h>

#include "platform/host_errors.h"

namespace clogstat {
namespace {

// The counterparts of the POSIX table: a missing file 53, a missing
// directory 76, access refused 75, a locked or write-protected file 70.
constexpr HostErrorRow<unsigned long> kWindowsErrors[] = {
    {ERROR_FILE_NOT_FOUND, FailureCode::FileNotFound},
    {ERROR_PATH_NOT_FOUND, FailureCode::PathNotFound},
    {ERROR_DIRECTORY, FailureCode::PathNotFound},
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
};

}  // namespace

FailureCode WindowsErrorFailure(unsigned long windowsError) {
  return LookUpHostError(kWindowsErrors, windowsError);
}

// The defaults for file and line in the header are evaluated where the call stands, so the failure
// carries the caller's place. Raise must not return, since this function is declared noreturn.
void RaiseWindowsError(unsigned long windowsError, const char* file, int line) {
  Raise(WindowsErrorFailure(windowsError), file, line);
}

}  // namespace clogstat
