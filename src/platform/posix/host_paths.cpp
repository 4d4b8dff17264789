#include "platform/host_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/entry_choice.h"
#include "platform/host_errors.h"
#include "platform/posix/checked_walk.h"
#include "text/failure.h"

namespace clogstat {
namespace {

// A directory that cannot be searched names no directory.
[[noreturn]] void RaiseDirectoryError(int error) {
  if (error == ENOENT || error == ENOTDIR) Raise(FailureCode::PathNotFound);
  RaiseHostError(error);
}

std::optional<std::string> FindFoldedEntry(const std::string& directory, std::string_view name) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) RaiseDirectoryError(errno);
  EntryChoice choice(name);
  while (const dirent* entry = readdir(listing)) choice.Offer(entry->d_name);
  closedir(listing);
  return choice.Chosen();
}

}  // namespace

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

std::string EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

// Only C: exists unmapped, as the working directory.
std::string UnmappedDriveRoot(char drive, const std::string& workingDirectory) {
  return drive == 'C' ? workingDirectory : std::string();
}

std::string RootFrom(const std::string& directory, const std::string& workingDirectory) {
  std::string root =
      directory.front() == '/' ? directory : JoinHostPath(workingDirectory, directory);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// The host takes any byte but "/" and 0 in a name, as it is.
std::string HostName(std::string_view name) { return std::string(name); }

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  return joined.append(name);
}

// An entry spelt the same is found without reading the directory.
std::optional<std::string> FindHostEntry(const std::string& directory, std::string_view name) {
  struct stat status;
  if (lstat(JoinHostPath(directory, name).c_str(), &status) == 0) return std::string(name);
  if (errno != ENOENT) RaiseDirectoryError(errno);
  return FindFoldedEntry(directory, name);
}

bool IsHostDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A directory spelt the same is found by one look at it, through any link.
std::optional<std::string> FindHostDirectory(const std::string& directory, std::string_view name) {
  if (IsHostDirectory(JoinHostPath(directory, name))) return std::string(name);
  std::optional<std::string> entry = FindHostEntry(directory, name);
  if (entry && !IsHostDirectory(JoinHostPath(directory, *entry))) entry.reset();
  return entry;
}

std::string ResolvedHostPath(const std::string& path) {
  std::string resolved = HostRealPath(path);
  return resolved.empty() ? path : resolved;
}

}  // namespace clogstat
