#include "platform/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/dos_path.h"
#include "platform/host_errors.h"
#include "platform/host_files.h"
#include "platform/host_lock.h"
#include "platform/host_platform.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr std::string_view kDriveVariable = "CLOGSTAT_DRIVE_";

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  return joined.append(name);
}

std::string RootFrom(const std::string& directory, const std::string& workingDirectory) {
  std::string root =
      directory.front() == '/' ? directory : JoinHostPath(workingDirectory, directory);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// A directory that cannot be searched names no directory.
[[noreturn]] void RaiseDirectoryError(int error) {
  if (error == ENOENT || error == ENOTDIR) Raise(FailureCode::PathNotFound);
  RaiseHostError(error);
}

// The smallest entry name, in byte order, that equals the name but for letter case.
std::optional<std::string> FindFoldedEntry(const std::string& directory, std::string_view name) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) RaiseDirectoryError(errno);
  std::optional<std::string> found;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view entryName = entry->d_name;
    if (SameNameIgnoringCase(entryName, name) && (!found || entryName < *found))
      found = std::string(entryName);
  }
  closedir(listing);
  return found;
}

// The entry of the directory a name means: the one spelt the same, else the
// first that differs only in letter case; none when there is neither.
std::optional<std::string> FindEntry(const std::string& directory, std::string_view name) {
  struct stat status;
  if (lstat(JoinHostPath(directory, name).c_str(), &status) == 0) return std::string(name);
  if (errno != ENOENT) RaiseDirectoryError(errno);
  return FindFoldedEntry(directory, name);
}

bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

DriveRoots DriveRootsFromEnvironment() {
  const std::string workingDirectory = WorkingDirectory();
  DriveRoots roots;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::string variable = std::string(kDriveVariable) + drive;
    const char* value = std::getenv(variable.c_str());
    if (value != nullptr && *value != '\0') roots[drive - 'A'] = RootFrom(value, workingDirectory);
  }
  if (roots['C' - 'A'].empty()) roots['C' - 'A'] = workingDirectory;
  return roots;
}

HostFileSystem::HostFileSystem(DriveRoots roots, std::chrono::milliseconds lockWait)
    : roots_(std::move(roots)), lockWait_(lockWait) {}

std::string HostFileSystem::Resolve(std::string_view path) {
  const DosPath parsed = ParseDosPath(path);
  std::string current = roots_[parsed.drive - 'A'];
  if (current.empty()) Raise(FailureCode::DeviceUnavailable);
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string& name = parsed.components[i];
    const std::optional<std::string> entry = FindEntry(current, name);
    std::string next = JoinHostPath(current, entry.value_or(name));
    if (i + 1 == parsed.components.size()) return next;
    if (!entry || !IsDirectory(next)) Raise(FailureCode::PathNotFound);
    current = std::move(next);
  }
  return current;
}

std::string HostFileSystem::HostPath(std::string_view path) {
  const DosPath parsed = SplitDosPath(path);
  std::string current = roots_[parsed.drive - 'A'];
  if (current.empty()) return current;
  bool found = true;  // every directory so far
  for (const std::string& name : parsed.components) {
    std::optional<std::string> entry;
    try {
      if (found) entry = FindEntry(current, name);
    } catch (const RunFailure&) {
      // A directory that cannot be listed: the rest as spelt.
    }
    found = entry.has_value();
    current = JoinHostPath(current, entry.value_or(name));
  }
  return current;
}

std::unique_ptr<InputFile> HostFileSystem::OpenInput(const std::string& identity) {
  return OpenHostInput(identity);
}

std::unique_ptr<OutputFile> HostFileSystem::OpenOutput(const std::string& identity) {
  // Only a run that holds the lock knows that no other run is writing.
  return OpenHostOutput(identity,
                        heldLocks_ > 0 ? StaleTemporaries::Remove : StaleTemporaries::Keep);
}

std::unique_ptr<FileLock> HostFileSystem::HoldLock(const std::string& identity) {
  return HoldHostLock(identity, lockWait_, heldLocks_);
}

std::unique_ptr<FileSystem> MakeHostFileSystem() {
  return std::make_unique<HostFileSystem>(DriveRootsFromEnvironment());
}

}  // namespace clogstat
