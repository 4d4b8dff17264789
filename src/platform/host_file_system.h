#pragma once
// The program's drives on the host's directories. A path is resolved one
// component at a time, each name looked up without regard to letter case;
// the identity of a file is its resolved host path. A written file replaces
// its target atomically when committed (see OutputFile).

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_files.h"

namespace clogstat {

// The host directory of each drive, A: to Z:; empty for a drive the host
// does not have.
using DriveRoots = std::array<std::string, 26>;

// $CLOGSTAT_DRIVE_X for drive X when set and not empty; otherwise the
// host's own root of the drive, if any (on POSIX hosts only C:, the working
// directory). Relative roots are taken from the working directory.
DriveRoots DriveRootsFromEnvironment();

// How long a run waits for the run lock that another run holds.
inline constexpr std::chrono::milliseconds kLockWait = std::chrono::seconds(60);

class HostFileSystem : public FileSystem {
 public:
  explicit HostFileSystem(DriveRoots roots, std::chrono::milliseconds lockWait = kLockWait);

  // "Device unavailable" for a drive without a root, "Bad file name" for a
  // name the host cannot hold, "Path not found" when a directory on the way
  // is missing or is a file.
  std::string Resolve(std::string_view path) override;
  std::string HostPath(std::string_view path) override;
  // "File not found", "Path/File access error" for a directory or a file that
  // may not be read.
  std::unique_ptr<InputFile> OpenInput(const std::string& identity, Links links) override;
  // Writes into a new temporary file beside the target. "Path/File access
  // error" for a directory or a read-only target.
  std::unique_ptr<OutputFile> OpenOutput(const std::string& identity) override;
  std::unique_ptr<FileLock> HoldLock(const std::string& identity,
                                     const std::function<void()>& waiting) override;
  std::unique_ptr<SignalHold> HoldEndingSignals() override;
  std::string CopyIdentity(const std::string& hostPath) override;
  std::unique_ptr<OutputFile> OpenCopy(const std::string& hostPath) override;

 private:
  // The way to the file of an identity, from the drive root it lies under.
  HostWay WayTo(const std::string& identity, Links links);
  // The roots as the host resolves them, found when a walk first needs them.
  const DriveRoots& ResolvedRoots();

  DriveRoots roots_;
  std::optional<DriveRoots> resolvedRoots_;
  std::vector<std::string> insideRoots_;  // where links of other users may lead
  // The directories that paths have been resolved through, by the directory
  // and the name looked up in it.
  std::map<std::string, std::string, std::less<>> directories_;
  std::shared_ptr<WalkedFolders> walked_ = MakeWalkedFolders();
  std::chrono::milliseconds lockWait_;
  int heldLocks_ = 0;
};

}  // namespace clogstat
