
#include <windows.h>

#include <thread>

#include "platform/host_files.h"
#include "platform/windows/wide_text.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(50);
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The whole file and past its end: the lock file stays empty.
constexpr DWORD kWholeRange = MAXDWORD;

class HostFileLock : public FileLock {
 public:
  HostFileLock(HANDLE handle, int& heldLocks) : handle_(handle), heldLocks_(heldLocks) {
    ++heldLocks_;
  }
  ~HostFileLock() override {
    --heldLocks_;
    CloseHandle(handle_);  // releases the lock
  }
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;

 private:
  HANDLE handle_;
  int& heldLocks_;
};

// Without the lock two runs could mix the totals, so a lock that cannot be
// held stops the run.
[[noreturn]] void RaiseUnlocked(const char* what) {
  RaiseWithCause(FailureCode::PermissionDenied,
                 std::string("the lock file cannot be ") + what +
                     ", and a run without it could mix its totals with another's");
}

// A lock file the run may create; one in a read-only folder may still be
// there to be opened for reading, which is enough for LockFileEx.
HANDLE OpenLockFile(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    handle = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseUnlocked("opened");
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    RaiseWithCause(FailureCode::PathFileAccessError,
                   path + " is a device, not a disk file, and is left alone");
  }
  return handle;
}

bool TryLock(HANDLE handle) {
  OVERLAPPED from{};
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, kWholeRange,
                    kWholeRange, &from) != 0;
}

}  // namespace

std::unique_ptr<FileLock> HoldHostLock(const HostWay& way, std::chrono::milliseconds wait,
                                       const std::function<void()>& waiting, int& heldLocks) {
  const HANDLE handle = OpenLockFile(way.path);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool waited = false;
  for (;;) {
    if (TryLock(handle)) return std::make_unique<HostFileLock>(handle, heldLocks);
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION) {
      CloseHandle(handle);
      RaiseUnlocked("locked");
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      CloseHandle(handle);
      RaiseWithCause(FailureCode::PermissionDenied,
                     "another run holds the lock and did not end within the wait");
    }
    if (!waited && waiting) waiting();
    waited = true;
    std::this_thread::sleep_for(kRetryEvery);
  }
}

}  // namespace clogstat
