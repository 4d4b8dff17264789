#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/host_files.h"
#include "platform/posix/checked_walk.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr mode_t kLockFileMode = 0666;  // less the umask
constexpr auto kRetryEvery = std::chrono::milliseconds(50);
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

class HostFileLock : public FileLock {
 public:
  HostFileLock(Descriptor fd, int& heldLocks) : fd_(std::move(fd)), heldLocks_(heldLocks) {
    ++heldLocks_;
  }
  ~HostFileLock() override { --heldLocks_; }  // closing the file releases the lock
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;

 private:
  Descriptor fd_;
  int& heldLocks_;
};

// Without the lock two runs could mix the totals, so a lock that cannot be
// held stops the run.
[[noreturn]] void RaiseUnlocked(const char* what, int error) {
  RaiseWithCause(FailureCode::PermissionDenied,
                 std::string("the lock file cannot be ") + what + " (" + std::strerror(error) +
                     "), and a run without it could mix its totals with another's");
}

// The folder of the way: refused links and lock paths that are no regular
// file stop as for any written file; any other failure leaves the run
// without its lock.
WalkEnd WalkToLock(const HostWay& way) {
  try {
    WalkEnd end = WalkTo(way);
    RequireRegularOrNone(end);
    return end;
  } catch (const RunFailure& failure) {
    if (failure.code() == FailureCode::PathFileAccessError && !failure.cause().empty()) throw;
    RaiseWithCause(FailureCode::PermissionDenied,
                   "the lock file cannot be reached, and a run without it could mix its totals "
                   "with another's");
  }
}

// A new lock file is made 0666 less the umask, and as root takes its
// folder's owner and group, so that the board's own user can open it.
int CreateLockFile(const WalkEnd& end) {
  const int fd = openat(end.folder.get(), end.name.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags,
                        kLockFileMode);
  if (fd < 0 || geteuid() != 0) return fd;
  struct stat folder;
  if (fstat(end.folder.get(), &folder) != 0 || fchown(fd, folder.st_uid, folder.st_gid) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// An existing lock file in a folder the run may not write, or one it may
// only read, is still enough for flock.
Descriptor OpenLockFile(const WalkEnd& end) {
  int fd = end.Exists() ? -1 : CreateLockFile(end);
  if (fd < 0 && (end.Exists() || errno == EEXIST)) {
    fd = openat(end.folder.get(), end.name.c_str(), O_RDWR | kOpenFlags);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
      fd = openat(end.folder.get(), end.name.c_str(), O_RDONLY | kOpenFlags);
  }
  if (fd < 0) RaiseUnlocked("opened", errno);
  Descriptor held(fd);
  struct stat status;
  if (fstat(fd, &status) != 0) RaiseUnlocked("opened", errno);
  RequireRegularFile(end.Path(), status);
  return held;
}

}  // namespace

std::unique_ptr<FileLock> HoldHostLock(const HostWay& way, std::chrono::milliseconds wait,
                                       const std::function<void()>& waiting, int& heldLocks) {
  Descriptor fd = OpenLockFile(WalkToLock(way));
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool waited = false;
  for (;;) {
    if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
      return std::make_unique<HostFileLock>(std::move(fd), heldLocks);
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK) RaiseUnlocked("locked", error);
    if (std::chrono::steady_clock::now() >= deadline)
      RaiseWithCause(FailureCode::PermissionDenied,
                     "another run holds the lock and did not end within the wait");
    if (!waited && waiting) waiting();
    waited = true;
    std::this_thread::sleep_for(kRetryEvery);
  }
}

}  // namespace clogstat
