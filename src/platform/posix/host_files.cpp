#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/host_errors.h"
#include "platform/host_signals.h"
#include "platform/posix/checked_walk.h"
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

// A temporary file just created in the target's folder, and its entry for
// the signal handler.
struct NewTemporary {
  std::string name;
  int fd;
  std::unique_ptr<SignalRemovedFile> signalRemoved;
};

// Random bytes from the system, a few at a time: a question to the
// processor's own generator (std::random_device) is a trap of some 20
// microseconds under a hypervisor, and a name takes several.
unsigned char RandomByte() {
  static unsigned char bytes[32];
  static std::size_t left = 0;
  if (left == 0) {
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bytes)) {
      left = sizeof bytes;
    } else {
      static std::random_device source;
      for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(source());
      left = sizeof bytes;
    }
  }
  return bytes[--left];
}

std::string RandomTag() {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Bytes past the last whole round of the alphabet would favour its start.
  constexpr unsigned kWholeRounds = 256 / kAlphabet.size() * kAlphabet.size();
  std::string tag;
  while (tag.size() < kTemporaryTagLength) {
    const unsigned byte = RandomByte();
    if (byte < kWholeRounds) tag.push_back(kAlphabet[byte % kAlphabet.size()]);
  }
  return tag;
}

// A new file of a name of its own beside the target: no file or link that
// stands at a name already can receive the bytes.
NewTemporary CreateTemporary(const WalkEnd& target) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = target.name + std::string(kTemporaryInfix) + RandomTag();
    // Known to the signal handler before it exists, so no signal can leave it.
    auto signalRemoved = std::make_unique<SignalRemovedFile>(
        target.folderPath + (target.folderPath == "/" ? "" : "/") + name);
    const int fd = openat(target.folder.get(), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) return {std::move(name), fd, std::move(signalRemoved)};
    if (errno != EEXIST) RaiseHostError(errno);
  }
  RaiseHostError(EEXIST);
}

// Up to this many bytes that match the old file are held in memory, to be
// compared; past them the new file is written out.
constexpr std::size_t kMostCompared = 1024 * 1024;

// The folder's renames reach the disk; a file system that cannot flush a
// directory (EINVAL) has nothing to flush.
void SyncFolder(int folder) {
  if (fsync(folder) != 0 && errno != EINVAL) RaiseHostError(errno);
}

// The folders of files left as they were, not flushed since: the next
// rename of the run waits until they are on the disk. A few are kept open
// for it; an older one is flushed at once.
constexpr std::size_t kMostUnflushed = 8;
std::vector<SharedFolder>& UnflushedFolders() {
  static std::vector<SharedFolder> folders;
  return folders;
}

void LeaveUnflushed(SharedFolder folder) {
  std::vector<SharedFolder>& unflushed = UnflushedFolders();
  if (unflushed.size() == kMostUnflushed) {
    SyncFolder(unflushed.front().get());
    unflushed.erase(unflushed.begin());
  }
  unflushed.push_back(std::move(folder));
}

void FlushUnflushed() {
  std::vector<SharedFolder>& unflushed = UnflushedFolders();
  for (; !unflushed.empty(); unflushed.pop_back()) SyncFolder(unflushed.back().get());
}

// The bytes go to the temporary file only once they differ from the old
// file's (or once it cannot be read): a file whose bytes would not change
// is left as it is, its inode, times and owner kept, with no temporary file
// made and nothing flushed. Its folder is flushed before the run renames
// anything else, so that whatever a replacement later in the run relies
// on (the position file before the state file) is on the disk first, as if
// it had been renamed then.
class HostOutputFile : public OutputFile {
 public:
  HostOutputFile(WalkEnd target, Descriptor old)
      : target_(std::move(target)), old_(std::move(old)) {}
  ~HostOutputFile() override {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty() && !renamed_) unlinkat(target_.folder.get(), temporary_.c_str(), 0);
  }
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  // A new file, or an old one that is not compared, is written out from the start.
  void Begin() {
    if (old_.get() < 0) WriteOut();
  }

  void Write(const char* data, std::size_t size) override {
    if (Comparing() && OldHolds(data, size)) {
      held_.append(data, size);
      return;
    }
    WriteOut();
    Send(data, size);
  }

  void Sync() override {
    if (synced_) return;
    if (Comparing() && OldEndsAtHeld()) {
      synced_ = true;
      return;
    }
    WriteOut();
    if (fsync(fd_) != 0) RaiseHostError(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) RaiseHostError(errno);
    synced_ = true;
  }

  void Commit() override {
    Sync();
    if (temporary_.empty()) {
      LeaveUnflushed(std::move(target_.folder));
      return;
    }
    FlushUnflushed();
    const int folder = target_.folder.get();
    if (renameat(folder, temporary_.c_str(), folder, target_.name.c_str()) != 0)
      RaiseHostError(errno);
    renamed_ = true;
    signalRemoved_->Release();
    SyncFolder(folder);
  }

 private:
  bool Comparing() const { return temporary_.empty() && old_.get() >= 0; }

  // The old file holds these bytes next; a failure to read it says no.
  bool OldHolds(const char* data, std::size_t size) const {
    if (held_.size() + size > kMostCompared) return false;
    std::string old(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n =
          pread(old_.get(), old.data() + got, size - got, static_cast<off_t>(held_.size() + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return old.compare(0, size, data, size) == 0;
  }

  bool OldEndsAtHeld() const {
    struct stat status;
    return fstat(old_.get(), &status) == 0 &&
           static_cast<std::size_t>(status.st_size) == held_.size();
  }

  // From here on the bytes go to a temporary file: those held first.
  void WriteOut() {
    if (!temporary_.empty()) return;
    old_ = Descriptor();
    NewTemporary temporary = CreateTemporary(target_);
    temporary_ = std::move(temporary.name);
    fd_ = temporary.fd;
    signalRemoved_ = std::move(temporary.signalRemoved);
    TakeOwnerAndMode();
    Send(held_.data(), held_.size());
    held_ = std::string();
  }

  void Send(const char* data, std::size_t size) const {
    while (size > 0) {
      const ssize_t n = write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseHostError(errno);
      if (n == 0) RaiseHostError(ENOSPC);  // the disk took only a part
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }

  // The new file keeps the permissions of the one it replaces, and as root
  // its owner and group; a new file of root's takes its folder's, so that a
  // run by hand as root leaves files the board's own user can replace.
  void TakeOwnerAndMode() const {
    const bool asRoot = geteuid() == 0;
    if (target_.Exists()) {
      if (asRoot && fchown(fd_, target_.status.st_uid, target_.status.st_gid) != 0)
        RaiseHostError(errno);
      if (fchmod(fd_, target_.status.st_mode & 0777) != 0) RaiseHostError(errno);
    } else if (asRoot) {
      struct stat folder;
      if (fstat(target_.folder.get(), &folder) != 0) RaiseHostError(errno);
      if (fchown(fd_, folder.st_uid, folder.st_gid) != 0) RaiseHostError(errno);
    }
  }

  WalkEnd target_;
  Descriptor old_;    // while the bytes so far are the old file's
  std::string held_;  // those bytes
  std::string temporary_;
  int fd_ = -1;
  std::unique_ptr<SignalRemovedFile> signalRemoved_;  // until renamed or removed
  bool synced_ = false;
  bool renamed_ = false;
};

// A directory, or a file whose every write permission is off (as a DOS
// read-only file), may not be replaced. The host's refusal comes first: on a
// read-only file system it is EROFS, whatever the file's permissions.
void CheckReplaceable(const WalkEnd& target) {
  RequireRegularOrNone(target);
  if (!target.Exists()) return;
  if (faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0)
    RaiseHostError(errno);
  if ((target.status.st_mode & 0222) == 0) RaiseHostError(EACCES);
}

// The names of the temporary form in the folder; those listed before a
// failure when it cannot be listed. The folder's own descriptor is read
// from its start: no other descriptor is opened for the listing.
std::vector<std::string> ListTemporaries(int folder) {
  std::vector<std::string> names;
  if (lseek(folder, 0, SEEK_SET) != 0) return names;
  constexpr std::size_t kListingSize = 32 * 1024;
  const std::unique_ptr<char[]> listing(new char[kListingSize]);
  for (;;) {
    const ssize_t size = getdents64(folder, listing.get(), kListingSize);
    if (size <= 0) return names;
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(listing.get() + at);
      if (IsTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
      at += entry->d_reclen;
    }
  }
}

// Removes the temporary files of the target's name in its folder; a listing
// that fails leaves them to the next run. The lock keeps other runs from
// making new ones, so a folder is listed once for all its files.
void RemoveStaleTemporaries(const WalkEnd& target, WalkedFolders* walked) {
  const auto list = [&] { return ListTemporaries(target.folder.get()); };
  std::vector<std::string> listed;
  std::vector<std::string>& names =
      walked != nullptr ? walked->Temporaries(target.folderPath, list) : (listed = list());
  std::erase_if(names, [&](const std::string& name) {
    if (!IsTemporaryOf(name, target.name)) return false;
    unlinkat(target.folder.get(), name.c_str(), 0);
    return true;
  });
}

int OpenReadable(const HostWay& way) {
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  if (way.links == Links::Any) return open(way.path.c_str(), kFlags);
  const WalkEnd end = WalkTo(way);
  if (!end.Exists()) RaiseHostError(ENOENT);
  RequireRegularOrNone(end);
  return openat(end.folder.get(), end.name.c_str(), kFlags | O_NOFOLLOW);
}

// The regular file the walk found at the target's name, opened to be
// compared with the new bytes; none when there is none or it cannot be read.
Descriptor OpenToCompare(const WalkEnd& target) {
  if (!target.Exists()) return Descriptor();
  Descriptor old(openat(target.folder.get(), target.name.c_str(),
                        O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat status;
  if (old.get() < 0 || fstat(old.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_dev != target.status.st_dev || status.st_ino != target.status.st_ino)
    return Descriptor();
  return old;
}

}  // namespace

std::unique_ptr<InputFile> OpenHostInput(const HostWay& way) {
  const int fd = OpenReadable(way);
  if (fd < 0) RaiseHostError(errno);
  auto file = std::make_unique<HostInputFile>(fd);
  struct stat status;
  if (fstat(fd, &status) != 0) RaiseHostError(errno);
  if (!S_ISREG(status.st_mode)) Raise(FailureCode::PathFileAccessError);
  return file;
}

std::unique_ptr<OutputFile> OpenHostOutput(const HostWay& way, StaleTemporaries stale) {
  WalkEnd target = WalkTo(way);
  CheckReplaceable(target);
  if (stale == StaleTemporaries::Remove) RemoveStaleTemporaries(target, way.walked);
  Descriptor old = OpenToCompare(target);
  auto file = std::make_unique<HostOutputFile>(std::move(target), std::move(old));
  file->Begin();
  return file;
}

}  // namespace clogstat
