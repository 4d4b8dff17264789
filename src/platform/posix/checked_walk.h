#pragma once
// The way to a file walked one entry at a time through opened directories
// (openat, fstatat without following), so that the folder that was checked
// is the folder that is written: a link swapped in afterwards cannot
// redirect the bytes. Each symbolic link met on the way is judged by its
// owner and its target (see Links) before it is followed.

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_files.h"

namespace clogstat {

// A file descriptor, closed when destroyed.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A folder's descriptor, shared by the ends of the walks that reached the
// folder and by the folders kept for later walks: a kept folder is lent to
// a walk, not duplicated, and closed when its last holder lets it go.
class SharedFolder {
 public:
  SharedFolder() = default;
  SharedFolder(Descriptor fd) : fd_(std::make_shared<const Descriptor>(std::move(fd))) {}
  int get() const { return fd_ ? fd_->get() : -1; }

 private:
  std::shared_ptr<const Descriptor> fd_;
};

// Where the way ends: the opened folder of the file, that folder's path on
// the host (for messages and the temporary file's name), and the file's
// name in it, which is not a symbolic link. status is the file's own; its
// st_mode is 0 when no file has the name yet.
struct WalkEnd {
  SharedFolder folder;
  std::string folderPath;
  std::string name;
  struct stat status {};
  bool Exists() const { return status.st_mode != 0; }
  std::string Path() const;
};

class WalkedFolders {
 public:
  // The folder of a way's last name, as an earlier walk of the same root,
  // rule and folders reached it; false when none did.
  bool Reopen(const std::string& key, WalkEnd& end) const;
  void Keep(const std::string& key, const WalkEnd& end);
  // The names of temporary files in the folder at the path, listed by list
  // the first time they are asked for; the names removed since leave them.
  template <typename List>
  std::vector<std::string>& Temporaries(const std::string& folderPath, List list) {
    const auto [found, added] = temporaries_.try_emplace(folderPath);
    if (added) found->second = list();
    return found->second;
  }

 private:
  struct Folder {
    SharedFolder fd;
    std::string path;
  };
  std::map<std::string, Folder> folders_;
  std::map<std::string, std::vector<std::string>> temporaries_;
};

// Walks the way, following the links its rule allows; a refused link stops
// with "Path/File access error" and a cause that names it. A folder on the
// way that is missing or a file stops with "Path not found".
WalkEnd WalkTo(const HostWay& way);

// The path with every link on it followed; empty when that fails (errno
// tells why).
std::string HostRealPath(const std::string& path);

// "Path/File access error", with a cause that names the path and what it
// is, unless the status is a regular file's; the same for the end of a way,
// unless no file has its name yet.
void RequireRegularFile(const std::string& path, const struct stat& status);
void RequireRegularOrNone(const WalkEnd& end);

}  // namespace clogstat
