/*
 * Maps paths on drives A: to Z: to host paths and opens the files there. Resolve turns a path into
 * an identity, a host path that begins with its drive's root; WayTo later splits that identity
 * into root and remainder, so that the walk can judge the links below the root. Directories found
 * by Resolve, the resolved roots and the walked folders are kept for the life of the object. The
 * count of held locks decides whether opening an output also clears old temporary files.
 */
#include "platform/host_file_system.h"

#include <optional>

#include "platform/dos_path.h"
#include "platform/host_copies.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "platform/host_platform.h"
#include "platform/host_signals.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr std::string_view kDriveVariable = "CLOGSTAT_DRIVE_";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Stops at one character so that the root "/" survives; "/srv/logs//" becomes "/srv/logs".
std::string WithoutTrailingSeparators(std::string root) {
  while (root.size() > 1 && IsSeparator(root.back())) root.pop_back();
  return root;
}

}  // namespace

HostWay WayFromHostRoot(const std::string& path, Links links) {
  return {path, "/", path, links, {}, {}, nullptr};
}

DriveRoots DriveRootsFromEnvironment() {
  const std::string workingDirectory = WorkingDirectory();
  DriveRoots roots;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::string mapped = EnvironmentValue(std::string(kDriveVariable) + drive);
    roots[drive - 'A'] = mapped.empty() ? UnmappedDriveRoot(drive, workingDirectory)
                                        : RootFrom(mapped, workingDirectory);
  }
  return roots;
}

HostFileSystem::HostFileSystem(DriveRoots roots, std::chrono::milliseconds lockWait)
    : roots_(std::move(roots)), lockWait_(lockWait) {}

// Fills insideRoots_ along with the cache, so it must run before insideRoots_ is read. A drive
// without a root keeps its empty entry here, so that indexes match roots_, but is left out of
// insideRoots_.
const DriveRoots& HostFileSystem::ResolvedRoots() {
  if (resolvedRoots_) return *resolvedRoots_;
  DriveRoots resolved;
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    if (roots_[i].empty()) continue;
    resolved[i] = ResolvedHostPath(WithoutTrailingSeparators(roots_[i]));
    insideRoots_.push_back(resolved[i]);
  }
  return resolvedRoots_.emplace(resolved);
}

// The longest root that the identity lies under; an identity under none
// (a host path of a test) is walked from the host's own root.
HostWay HostFileSystem::WayTo(const std::string& identity, Links links) {
  HostWay way = WayFromHostRoot(identity, links);
  const DriveRoots& resolved = ResolvedRoots();
  way.insideRoots = insideRoots_;
  way.walked = walked_.get();
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    if (roots_[i].empty()) continue;
    const std::string root = WithoutTrailingSeparators(roots_[i]);
    // The byte after the root must be a separator: "/srv/a" holds "/srv/a/x" but not "/srv/ab/x".
    // A root that itself ends in one, such as "/", needs no such byte.
    const bool under =
        identity.starts_with(root) && (identity.size() == root.size() || IsSeparator(root.back()) ||
                                       IsSeparator(identity[root.size()]));
    // The starting "/" yields to the first match; after that only a longer root wins. With roots
    // "/srv" and "/srv/web", "/srv/web/a.html" gets the second, and below becomes "/a.html".
    if (under && (way.root == "/" || root.size() > way.root.size())) {
      way.root = root;
      way.below = identity.substr(root.size());
      way.resolvedRoot = resolved[i];
    }
  }
  return way;
}

std::string HostFileSystem::Resolve(std::string_view path) {
  const DosPath parsed = ParseDosPath(path);
  std::string current = roots_[parsed.drive - 'A'];
  if (current.empty()) Raise(FailureCode::DeviceUnavailable);
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string name = HostName(parsed.components[i]);
    const bool last = i + 1 == parsed.components.size();
    // A null byte cannot occur in a host path, so no two pairs of directory and name share a key.
    std::string lookup = current + '\0' + name;
    if (const auto known = directories_.find(lookup); !last && known != directories_.end()) {
      current = known->second;
      continue;
    }
    // The last name is looked up afresh each time and need not exist: a file about to be created
    // keeps the spelling given.
    if (last) return JoinHostPath(current, FindHostEntry(current, name).value_or(name));
    const std::optional<std::string> folder = FindHostDirectory(current, name);
    if (!folder) Raise(FailureCode::PathNotFound);
    std::string next = JoinHostPath(current, *folder);
    directories_.emplace(std::move(lookup), next);
    current = std::move(next);
  }
  return current;
}

std::string HostFileSystem::HostPath(std::string_view path) {
  const DosPath parsed = SplitDosPath(path);
  std::string current = roots_[parsed.drive - 'A'];
  if (current.empty()) return current;
  bool found = true;  // every directory so far
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string name = HostName(parsed.components[i]);
    // A directory that a path was resolved through is found as it was then.
    const auto known = directories_.find(current + '\0' + name);
    if (found && i + 1 < parsed.components.size() && known != directories_.end()) {
      current = known->second;
      continue;
    }
    std::optional<std::string> entry;
    try {
      if (found) entry = FindHostEntry(current, name);
    } catch (const RunFailure&) {
      // A directory that cannot be listed: the rest as spelt.
    }
    // Once false it stays false: the names after a missing one are joined as spelt, without
    // another search.
    found = entry.has_value();
    current = JoinHostPath(current, entry.value_or(name));
  }
  return current;
}

std::unique_ptr<InputFile> HostFileSystem::OpenInput(const std::string& identity, Links links) {
  return OpenHostInput(WayTo(identity, links));
}

std::unique_ptr<OutputFile> HostFileSystem::OpenOutput(const std::string& identity) {
  // Only a run that holds the lock knows that no other run is writing.
  return OpenHostOutput(WayTo(identity, Links::InsideDrives),
                        heldLocks_ > 0 ? StaleTemporaries::Remove : StaleTemporaries::Keep);
}

std::unique_ptr<FileLock> HostFileSystem::HoldLock(const std::string& identity,
                                                   const std::function<void()>& waiting) {
  // heldLocks_ goes by reference and is counted while the hold lives, so the hold must not outlive
  // this object.
  return HoldHostLock(WayTo(identity, Links::InsideDrives), lockWait_, waiting, heldLocks_);
}

std::unique_ptr<SignalHold> HostFileSystem::HoldEndingSignals() {
  // The qualifier picks the free function; without it the method would call itself.
  return clogstat::HoldEndingSignals();
}

std::string HostFileSystem::CopyIdentity(const std::string& hostPath) {
  return HostFileIdentity(hostPath);
}

// A copy is written by the same atomic writer as the files of the drives,
// through the links of its owner alone: it lies outside every drive, so no
// link of another user's may lead there.
std::unique_ptr<OutputFile> HostFileSystem::OpenCopy(const std::string& hostPath) {
  // Makes a relative path absolute, since the way is walked from "/".
  const std::string path = RootFrom(hostPath, WorkingDirectory());
  HostWay way = WayFromHostRoot(path, Links::OwnersOnly);
  way.walked = walked_.get();
  return OpenHostOutput(way, heldLocks_ > 0 ? StaleTemporaries::Remove : StaleTemporaries::Keep);
}

std::unique_ptr<FileSystem> MakeHostFileSystem() {
  return std::make_unique<HostFileSystem>(DriveRootsFromEnvironment());
}

}  // namespace clogstat
