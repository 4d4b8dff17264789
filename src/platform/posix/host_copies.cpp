#include "platform/host_copies.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/host_errors.h"
#include "text/failure.h"

namespace clogstat {
namespace {

std::string DeviceAndInode(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

}  // namespace

// A link is followed: the file it names is the one a copy replaces.
std::string HostFileIdentity(const std::string& hostPath) {
  struct stat status;
  if (stat(hostPath.c_str(), &status) == 0) return DeviceAndInode(status);
  if (errno != ENOENT) RaiseHostError(errno);
  const std::size_t slash = hostPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
  // The folder's path ends in "/", so a file there fails as ENOTDIR, which
  // is "Path not found" as a missing folder is.
  if (stat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT) Raise(FailureCode::PathNotFound);
    RaiseHostError(errno);
  }
  return DeviceAndInode(status) + "/" + hostPath.substr(slash + 1);
}

}  // namespace clogstat
