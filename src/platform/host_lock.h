#pragma once
// The run lock on the host: an exclusive lock (flock, LockFileEx) on a
// file that is created empty when missing and never removed.

#include <chrono>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace clogstat {

// Waits up to the wait for the lock ("Permission denied" after it). None
// when the file can be neither created nor opened, or the file system
// keeps no locks. While the hold lives, heldLocks counts it.
std::unique_ptr<FileLock> HoldHostLock(const std::string& path, std::chrono::milliseconds wait,
                                       int& heldLocks);

}  // namespace clogstat
