#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>

#include "platform/host_errors.h"
#include "platform/host_signals.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask
// A clash with an existing name takes a new random name; this many clashes
// in a row mean something else is wrong.
constexpr int kNameAttempts = 100;

class HostInputFile : public InputFile {
 public:
  explicit HostInputFile(int fd) : fd_(fd) {}
  ~HostInputFile() override { close(fd_); }
  HostInputFile(const HostInputFile&) = delete;
  HostInputFile& operator=(const HostInputFile&) = delete;

  std::uint64_t Size() override {
    struct stat status;
    if (fstat(fd_, &status) != 0) RaiseHostError(errno);
    return static_cast<std::uint64_t>(status.st_size);
  }

  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = pread(fd_, buffer, size, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) RaiseHostError(errno);
    }
  }

 private:
  int fd_;
};

// A temporary file just created, and its entry for the signal handler.
struct NewTemporary {
  std::string path;
  int fd;
  std::unique_ptr<SignalRemovedFile> signalRemoved;
};

class HostOutputFile : public OutputFile {
 public:
  HostOutputFile(std::string target, NewTemporary temporary)
      : target_(std::move(target)),
        temporary_(std::move(temporary.path)),
        fd_(temporary.fd),
        signalRemoved_(std::move(temporary.signalRemoved)) {}
  ~HostOutputFile() override {
    if (fd_ >= 0) close(fd_);
    if (!renamed_) unlink(temporary_.c_str());
  }
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  void Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t n = write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseHostError(errno);
      if (n == 0) RaiseHostError(ENOSPC);  // the disk took only a part
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }

  // The new file keeps the permissions of the one it replaces.
  void RestorePermissions(std::optional<mode_t> permissions) const {
    if (permissions && fchmod(fd_, *permissions) != 0) RaiseHostError(errno);
  }

  void Commit() override {
    if (fsync(fd_) != 0) RaiseHostError(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) RaiseHostError(errno);
    if (rename(temporary_.c_str(), target_.c_str()) != 0) RaiseHostError(errno);
    renamed_ = true;
    signalRemoved_->Release();
    SyncDirectory();
  }

 private:
  // The rename reaches the disk; a file system that cannot flush a
  // directory (EINVAL) has nothing to flush.
  void SyncDirectory() const {
    const auto slash = target_.rfind('/');
    const std::string directory = slash == 0 ? "/" : target_.substr(0, slash);
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) RaiseHostError(errno);
    const int result = fsync(fd);
    const int error = errno;
    close(fd);
    if (result != 0 && error != EINVAL) RaiseHostError(error);
  }

  std::string target_;
  std::string temporary_;
  int fd_;
  std::unique_ptr<SignalRemovedFile> signalRemoved_;  // until renamed or removed
  bool renamed_ = false;
};

// The file a symbolic link names, so that the link survives the rename.
std::string FollowLink(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) RaiseHostError(errno);
  std::string followed = real;
  std::free(real);
  return followed;
}

// The permissions of the file the target replaces; none for a new file. A
// directory, or a file whose every write permission is off (as a DOS
// read-only file), may not be replaced. The host's refusal comes first: on a
// read-only file system it is EROFS, whatever the file's permissions.
std::optional<mode_t> ReplacedPermissions(const std::string& target) {
  struct stat status;
  if (stat(target.c_str(), &status) != 0) return std::nullopt;
  if (S_ISDIR(status.st_mode)) RaiseHostError(EISDIR);
  if (access(target.c_str(), W_OK) != 0) RaiseHostError(errno);
  if ((status.st_mode & 0222) == 0) RaiseHostError(EACCES);
  return status.st_mode & 0777;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Removes the temporary files of the target's name in its directory; a
// listing that fails leaves them to the next run.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string directory = DirectoryOf(target);
  const std::string name = NameOf(target);
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing))
    if (IsTemporaryOf(entry->d_name, name)) unlinkat(dirfd(listing), entry->d_name, 0);
  closedir(listing);
}

std::string RandomTag() {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string tag;
  for (std::size_t i = 0; i < kTemporaryTagLength; ++i) tag.push_back(kAlphabet[pick(source)]);
  return tag;
}

// A new file of a name of its own beside the target: no file or link that
// stands at a name already can receive the bytes.
NewTemporary CreateTemporary(const std::string& target) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = target + std::string(kTemporaryInfix) + RandomTag();
    // Known to the signal handler before it exists, so no signal can leave it.
    auto signalRemoved = std::make_unique<SignalRemovedFile>(path);
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) return {std::move(path), fd, std::move(signalRemoved)};
    if (errno != EEXIST) RaiseHostError(errno);
  }
  RaiseHostError(EEXIST);
}

}  // namespace

std::unique_ptr<InputFile> OpenHostInput(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaiseHostError(errno);
  auto file = std::make_unique<HostInputFile>(fd);
  struct stat status;
  if (fstat(fd, &status) != 0) RaiseHostError(errno);
  if (!S_ISREG(status.st_mode)) Raise(FailureCode::PathFileAccessError);
  return file;
}

std::unique_ptr<OutputFile> OpenHostOutput(const std::string& path, StaleTemporaries stale) {
  const std::string target = FollowLink(path);
  const std::optional<mode_t> permissions = ReplacedPermissions(target);
  if (stale == StaleTemporaries::Remove) RemoveStaleTemporaries(target);
  auto file = std::make_unique<HostOutputFile>(target, CreateTemporary(target));
  file->RestorePermissions(permissions);
  return file;
}

}  // namespace clogstat
