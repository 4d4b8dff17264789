#include "platform/posix/checked_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string_view>

#include "platform/host_errors.h"
#include "text/failure.h"

namespace clogstat {
namespace {

// As many links as the host itself follows in one path.
constexpr int kMostLinks = 40;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::string Joined(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  return joined.append(name);
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

void PushComponents(std::deque<std::string>& names, std::string_view path) {
  std::deque<std::string> found;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty() && name != ".") found.emplace_back(name);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  names.insert(names.begin(), found.begin(), found.end());
}

// The path a link's text leads to with every link followed; for a target
// that does not exist yet, its folder's so and its name. Empty when even
// its folder is missing.
std::string ResolvedTarget(const std::string& linkFolder, const std::string& text) {
  const std::string target = text.front() == '/' ? text : Joined(linkFolder, text);
  std::string resolved = HostRealPath(target);
  if (!resolved.empty() || errno != ENOENT) return resolved;
  const std::string folder = HostRealPath(ParentOf(target));
  return folder.empty() ? folder : Joined(folder, target.substr(target.rfind('/') + 1));
}

bool LiesInside(const std::string& path, const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    if (root == "/" || path == root) return true;
    if (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/')
      return true;
  }
  return false;
}

// The sysop's own links, and root's, may lead anywhere.
bool IsTrustedOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

void JudgeLink(const HostWay& way, const std::string& linkPath, uid_t owner,
               const std::string& text) {
  if (way.links == Links::Any || IsTrustedOwner(owner)) return;
  const std::string shown = linkPath + " is a link of another user's";
  if (way.links == Links::OwnersOnly)
    RaiseWithCause(FailureCode::PathFileAccessError,
                   shown +
                       ", which a copy does not follow: make the link as root or as the "
                       "user clogstat runs as");
  const std::string target = ResolvedTarget(ParentOf(linkPath), text);
  if (!target.empty() && LiesInside(target, way.insideRoots)) return;
  RaiseWithCause(FailureCode::PathFileAccessError,
                 shown + " that leads outside the board (to " + (target.empty() ? text : target) +
                     "): make it as root, or run clogstat as the link's owner, or map its "
                     "folder as a drive");
}

std::string LinkText(int folder, const std::string& name) {
  std::string text(PATH_MAX, '\0');
  const ssize_t length = readlinkat(folder, name.c_str(), text.data(), text.size());
  if (length < 0) RaiseHostError(errno);
  text.resize(static_cast<std::size_t>(length));
  if (text.empty()) RaiseHostError(ENOENT);
  return text;
}

// A folder that is missing, or a file, is no folder.
[[noreturn]] void RaiseFolderError(int error) {
  if (error == ENOENT || error == ENOTDIR) Raise(FailureCode::PathNotFound);
  RaiseHostError(error);
}

Descriptor OpenFolder(const char* path) {
  const int fd = open(path, kFolderFlags);
  if (fd < 0) RaiseFolderError(errno);
  return Descriptor(fd);
}

const char* TypeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

std::string HostRealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string resolved = real;
  std::free(real);
  return resolved;
}

std::string WalkEnd::Path() const { return Joined(folderPath, name); }

std::shared_ptr<WalkedFolders> MakeWalkedFolders() { return std::make_shared<WalkedFolders>(); }

bool WalkedFolders::Reopen(const std::string& key, WalkEnd& end) const {
  const auto found = folders_.find(key);
  if (found == folders_.end()) return false;
  end.folder = found->second.fd;
  end.folderPath = found->second.path;
  return true;
}

void WalkedFolders::Keep(const std::string& key, const WalkEnd& end) {
  folders_.insert_or_assign(key, Folder{end.folder, end.folderPath});
}

namespace {

// What names the folder that the first count names of a way lead to: its
// root, its rule and those names.
std::string FolderKey(const HostWay& way, const std::deque<std::string>& names, std::size_t count) {
  std::string key = way.root;
  key += '\0';
  key += static_cast<char>('0' + static_cast<int>(way.links));
  for (std::size_t i = 0; i < count; ++i) {
    key += '/';
    key += names[i];
  }
  return key;
}

// Takes the next name of the way; true when the way ends there, and end
// then names the file.
bool TakeName(const HostWay& way, WalkEnd& end, std::deque<std::string>& names, int& links) {
  std::string name = std::move(names.front());
  names.pop_front();
  if (name == "..") {  // only a link's text holds one
    const int parent = openat(end.folder.get(), "..", kFolderFlags);
    if (parent < 0) RaiseFolderError(errno);
    end.folder = Descriptor(parent);
    end.folderPath = ParentOf(end.folderPath);
    return false;
  }
  struct stat status;
  if (fstatat(end.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) RaiseHostError(errno);
    if (!names.empty()) Raise(FailureCode::PathNotFound);
    end.name = std::move(name);
    end.status = {};
    return true;
  }
  if (S_ISLNK(status.st_mode)) {
    if (++links > kMostLinks) RaiseHostError(ELOOP);
    const std::string text = LinkText(end.folder.get(), name);
    JudgeLink(way, Joined(end.folderPath, name), status.st_uid, text);
    if (text.front() == '/') {
      end.folder = OpenFolder("/");
      end.folderPath = "/";
    }
    PushComponents(names, text);
    return false;
  }
  if (names.empty()) {
    end.name = std::move(name);
    end.status = status;
    return true;
  }
  if (!S_ISDIR(status.st_mode)) Raise(FailureCode::PathNotFound);
  const int next = openat(end.folder.get(), name.c_str(), kFolderFlags | O_NOFOLLOW);
  if (next < 0) RaiseFolderError(errno == ELOOP ? ENOTDIR : errno);
  end.folder = Descriptor(next);
  end.folderPath = Joined(end.folderPath, name);
  return false;
}

}  // namespace

// The folders on the way are walked once per file system: a later way
// takes up the walk at the last folder of it that an earlier one reached
// by the same names, before any link.
WalkEnd WalkTo(const HostWay& way) {
  WalkEnd end;
  std::deque<std::string> names;
  PushComponents(names, way.below);
  std::size_t walked = names.empty() ? 0 : names.size() - 1;
  while (walked > 0 &&
         !(way.walked != nullptr && way.walked->Reopen(FolderKey(way, names, walked), end)))
    --walked;
  if (walked == 0) {
    end.folder = OpenFolder(way.root.c_str());
    end.folderPath = way.resolvedRoot.empty() ? HostRealPath(way.root) : way.resolvedRoot;
    if (end.folderPath.empty()) end.folderPath = way.root;
  }
  const std::deque<std::string> given = names;
  names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(walked));
  int links = 0;
  bool asGiven = true;  // no link met yet: the folder is that of the given names
  while (names.size() > 1) {
    const std::size_t before = names.size();
    TakeName(way, end, names, links);
    asGiven = asGiven && names.size() + 1 == before;
    if (asGiven && way.walked != nullptr) way.walked->Keep(FolderKey(way, given, ++walked), end);
  }
  while (!names.empty())
    if (TakeName(way, end, names, links)) return end;
  // The way named its root itself: the root is its own folder's entry.
  RaiseHostError(EISDIR);
}

void RequireRegularFile(const std::string& path, const struct stat& status) {
  if (S_ISREG(status.st_mode)) return;
  RaiseWithCause(FailureCode::PathFileAccessError, path + " is " + TypeName(status.st_mode) +
                                                       ", not a regular file, and is left alone");
}

void RequireRegularOrNone(const WalkEnd& end) {
  if (end.Exists()) RequireRegularFile(end.Path(), end.status);
}

}  // namespace clogstat
