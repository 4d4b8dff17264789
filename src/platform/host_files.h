#pragma once
// Open files on the host, by host path.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace clogstat {

// The folders that the walks of one file system have reached, kept open so
// that the walk to another file of a folder starts there; none on a host
// that opens files by their paths.
class WalkedFolders;
std::shared_ptr<WalkedFolders> MakeWalkedFolders();

// The way to a file on the host: the whole path, the drive root it lies
// under (the sysop names the root, so links on the way to it are taken as
// they stand) and the part below it, walked by the link rule. insideRoots
// are the drive roots as the host resolves them, where a link of another
// user's may lead under the InsideDrives rule; resolvedRoot is the root so
// resolved, when known.
struct HostWay {
  std::string path;
  std::string root;
  std::string below;
  Links links = Links::InsideDrives;
  std::vector<std::string> insideRoots;
  std::string resolvedRoot;
  WalkedFolders* walked = nullptr;
};

// The way to a host path walked from the host's own root: the links on it
// are judged as the rule says, and none may lead inside a drive.
HostWay WayFromHostRoot(const std::string& path, Links links = Links::OwnersOnly);

// An existing regular file (or a link to one), read as it stands. Anything
// else, a FIFO or a device among them, is refused at once without waiting.
std::unique_ptr<InputFile> OpenHostInput(const HostWay& way);

// The replacement of the file at the end of the way, a regular file or
// none. The bytes go to a temporary file of its own beside it, created
// exclusively and never through a link, in the folder that was checked.
// Commit flushes it to the disk, renames it over the target and flushes the
// folder, so a power cut leaves the old file or the new one whole. The new
// file keeps the old one's permissions (and as root its owner and group; a
// new file of root's takes its folder's). A link that the rule follows
// stays: the file it names is replaced. With Remove, the temporary files
// that earlier runs left beside the target go first.
enum class StaleTemporaries { Keep, Remove };
std::unique_ptr<OutputFile> OpenHostOutput(const HostWay& way, StaleTemporaries stale);

// The run lock (flock, LockFileEx) on the file at the end of the way,
// created empty when missing and never removed. Waits up to the wait,
// calling waiting once when it starts to. While the hold lives, heldLocks
// counts it.
std::unique_ptr<FileLock> HoldHostLock(const HostWay& way, std::chrono::milliseconds wait,
                                       const std::function<void()>& waiting, int& heldLocks);

}  // namespace clogstat
