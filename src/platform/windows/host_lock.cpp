#include "platform/host_lock.h"

#include <windows.h>

#include <thread>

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

// A lock file the run may create; one in a read-only folder may still be
// there to be opened for reading, which is enough for LockFileEx.
HANDLE OpenLockFile(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    handle = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

bool TryLock(HANDLE handle) {
  OVERLAPPED from{};
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, kWholeRange,
                    kWholeRange, &from) != 0;
}

}  // namespace

std::unique_ptr<FileLock> HoldHostLock(const std::string& path, std::chrono::milliseconds wait,
                                       int& heldLocks) {
  const HANDLE handle = OpenLockFile(path);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (TryLock(handle)) return std::make_unique<HostFileLock>(handle, heldLocks);
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
      CloseHandle(handle);
      if (error == ERROR_LOCK_VIOLATION) Raise(FailureCode::PermissionDenied);
      return nullptr;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

}  // namespace clogstat
