#include "platform/host_errors.h"

#include <cerrno>

namespace clogstat {
namespace {

// A missing file is 53 here; the file system itself tells a missing
// directory (76) apart while it resolves a path.
constexpr HostErrorRow<int> kHostErrors[] = {
    {ENOENT, FailureCode::FileNotFound},
    {ENOTDIR, FailureCode::PathNotFound},
    {EISDIR, FailureCode::PathFileAccessError},
    {EACCES, FailureCode::PathFileAccessError},
    {EPERM, FailureCode::PathFileAccessError},
    {EROFS, FailureCode::PermissionDenied},
    {EBUSY, FailureCode::PermissionDenied},
    {ETXTBSY, FailureCode::PermissionDenied},
    {ENOSPC, FailureCode::DiskFull},
    {EFBIG, FailureCode::DiskFull},  // past the file-size limit (SIGXFSZ is ignored)
#ifdef EDQUOT
    {EDQUOT, FailureCode::DiskFull},
#endif
    {ENAMETOOLONG, FailureCode::BadFileName},
    {EMFILE, FailureCode::TooManyFiles},
    {ENFILE, FailureCode::TooManyFiles},
};

}  // namespace

FailureCode HostErrorFailure(int hostError) { return LookUpHostError(kHostErrors, hostError); }

void RaiseHostError(int hostError, const char* file, int line) {
  Raise(HostErrorFailure(hostError), file, line);
}

}  // namespace clogstat
