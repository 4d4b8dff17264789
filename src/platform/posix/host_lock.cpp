#include "platform/host_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "text/failure.h"

namespace clogstat {
namespace {

constexpr mode_t kLockFileMode = 0666;  // less the umask
constexpr auto kRetryEvery = std::chrono::milliseconds(50);

class HostFileLock : public FileLock {
 public:
  HostFileLock(int fd, int& heldLocks) : fd_(fd), heldLocks_(heldLocks) { ++heldLocks_; }
  ~HostFileLock() override {
    --heldLocks_;
    close(fd_);  // releases the lock
  }
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;

 private:
  int fd_;
  int& heldLocks_;
};

// A lock file the run may create; one in a read-only folder may still be
// there to be opened for reading, which is enough for flock.
int OpenLockFile(const std::string& path) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | kFlags, kLockFileMode);
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<FileLock> HoldHostLock(const std::string& path, std::chrono::milliseconds wait,
                                       int& heldLocks) {
  const int fd = OpenLockFile(path);
  if (fd < 0) return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return std::make_unique<HostFileLock>(fd, heldLocks);
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      if (error == EWOULDBLOCK) Raise(FailureCode::PermissionDenied);
      return nullptr;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

}  // namespace clogstat
