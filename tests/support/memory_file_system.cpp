/*
 * Acts as a disk for tests by keeping every file and directory as a node in one flat map, keyed by
 * its full path; the tree exists only in the spelling of the keys. A DOS path is first walked to
 * such a key, its identity, matching names in any case, and the open calls then look that identity
 * up exactly. Output collects in a temporary node and reaches the target only on commit. Errors a
 * host would report are raised from errno values, while a test's own setup mistakes throw
 * std::invalid_argument.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/dos_path.h"
#include "platform/host_errors.h"
#include "text/failure.h"

namespace clogstat {
namespace {

std::string RootPath(char drive) { return std::string{drive, ':', '\\'}; }

// Only a root already ends in a backslash: "C:\" and "SF" give "C:\SF", then "WORK" gives
// "C:\SF\WORK". The parent must not be empty.
std::string ChildPath(const std::string& parent, std::string_view name) {
  std::string child = parent;
  if (child.back() != '\\') child.push_back('\\');
  return child.append(name);
}

// A backslash at index 2 belongs to the root and is kept, so the parent of "C:\SF" is "C:\". The
// root is its own parent, which Child() has to allow for.
std::string ParentPath(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
}

std::string_view NameOf(std::string_view path) { return path.substr(path.rfind('\\') + 1); }

// Shares the string with the node instead of copying it. SetFile and Commit give a node another
// string, so a reader opened earlier goes on seeing the old contents.
class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

  std::uint64_t Size() override { return bytes_->size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    // Tested before the subtraction below, which would otherwise wrap. Near the end a read comes
    // up short: 4 bytes asked at offset 8 of 10 give 2.
    if (offset >= bytes_->size()) return 0;
    const auto from = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(size, bytes_->size() - from);
    std::memcpy(buffer, bytes_->data() + from, n);
    return n;
  }

 private:
  std::shared_ptr<const std::string> bytes_;
};

// The identity counts as held for as long as this object lives. It refers to the file system's own
// set, so it must be destroyed before the file system.
class MemoryFileLock : public FileLock {
 public:
  MemoryFileLock(std::set<std::string>& held, std::string identity)
      : held_(held), identity_(std::move(identity)) {
    held_.insert(identity_);
  }
  ~MemoryFileLock() override { held_.erase(identity_); }
  MemoryFileLock(const MemoryFileLock&) = delete;
  MemoryFileLock& operator=(const MemoryFileLock&) = delete;

 private:
  std::set<std::string>& held_;
  std::string identity_;
};

}  // namespace

class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fileSystem, std::string identity, std::string temporary)
      : fileSystem_(fileSystem), identity_(std::move(identity)), temporary_(std::move(temporary)) {}
  ~MemoryOutputFile() override {
    // Without a commit the target keeps its old bytes and the temporary vanishes. Erasing a node
    // that is already gone does nothing.
    if (!committed_) fileSystem_.nodes_.erase(temporary_);
  }
  MemoryOutputFile(const MemoryOutputFile&) = delete;
  MemoryOutputFile& operator=(const MemoryOutputFile&) = delete;

  void Write(const char* data, std::size_t size) override {
    // Throws std::out_of_range once the temporary is gone, as after a commit.
    fileSystem_.nodes_.at(temporary_).bytes->append(data, size);
  }
  void Sync() override {}
  void Commit() override {
    fileSystem_.Commit(identity_, temporary_);
    // Set only after the commit returns, so that a commit that throws still has its temporary
    // removed by the destructor.
    committed_ = true;
  }

 private:
  MemoryFileSystem& fileSystem_;
  std::string identity_;
  std::string temporary_;
  bool committed_ = false;
};

void MemoryFileSystem::AddDirectory(std::string_view path) {
  const DosPath parsed = ParseDosPath(path);
  std::string current = RootPath(parsed.drive);
  Add(current, NodeKind::Directory);
  for (const std::string& name : parsed.components) {
    // An existing directory is reused in its own spelling: with "C:\SF" present, adding
    // "C:\sf\WORK" makes "C:\SF\WORK".
    current = Child(current, name).value_or(ChildPath(current, name));
    Add(current, NodeKind::Directory);
  }
}

void MemoryFileSystem::SetFile(std::string_view path, std::string bytes) {
  const DosPath parsed = ParseDosPath(path);
  if (parsed.components.empty()) throw std::invalid_argument("a file needs a name");
  std::string directory = RootPath(parsed.drive);
  Add(directory, NodeKind::Directory);
  for (std::size_t i = 0; i + 1 < parsed.components.size(); ++i) {
    directory =
        Child(directory, parsed.components[i]).value_or(ChildPath(directory, parsed.components[i]));
    Add(directory, NodeKind::Directory);
  }
  // The file name itself is not matched in other cases, so names differing only in case become two
  // files. Replacing a file keeps its read-only mark.
  Add(ChildPath(directory, parsed.components.back()), NodeKind::File).bytes =
      std::make_shared<std::string>(std::move(bytes));
}

void MemoryFileSystem::SetReadOnly(std::string_view path) {
  const auto found = nodes_.find(WalkPath(path).identity);
  if (found == nodes_.end()) throw std::invalid_argument("no such entry");
  found->second.readOnly = true;
}

void MemoryFileSystem::Remove(std::string_view path) { nodes_.erase(WalkPath(path).identity); }

std::optional<std::string> MemoryFileSystem::File(std::string_view path) const {
  const Node* node = Find(WalkPath(path).identity);
  if (node == nullptr || node->kind == NodeKind::Directory) return std::nullopt;
  return *node->bytes;
}

std::vector<std::string> MemoryFileSystem::FilePaths() const {
  std::vector<std::string> paths;
  for (const auto& [identity, node] : nodes_)
    if (node.kind == NodeKind::File) paths.push_back(identity);
  return paths;
}

std::string MemoryFileSystem::Resolve(std::string_view path) {
  ParseDosPath(path);  // "Bad file name" for a name the host cannot hold
  const Walk walk = WalkPath(path);
  // The drive comes first because a missing one also leaves the directories below it unfound. The
  // last name may be missing, since the file may be about to be created.
  if (!walk.driveFound) Raise(FailureCode::DeviceUnavailable);
  if (!walk.directoriesFound) Raise(FailureCode::PathNotFound);
  return walk.identity;
}

std::string MemoryFileSystem::HostPath(std::string_view path) {
  const Walk walk = WalkPath(path);
  return walk.driveFound ? walk.identity : "";
}

std::unique_ptr<InputFile> MemoryFileSystem::OpenInput(const std::string& identity, Links) {
  const Node* node = Find(identity);
  if (node == nullptr) RaiseHostError(ENOENT);
  if (node->kind == NodeKind::Directory) RaiseHostError(EISDIR);
  return std::make_unique<MemoryInputFile>(node->bytes);
}

std::unique_ptr<OutputFile> MemoryFileSystem::OpenOutput(const std::string& identity) {
  const Node* node = Find(identity);
  if (node != nullptr && node->kind == NodeKind::Directory) RaiseHostError(EISDIR);
  if (node != nullptr && node->readOnly) RaiseHostError(EACCES);
  const Node* parent = Find(ParentPath(identity));
  if (parent == nullptr || parent->kind != NodeKind::Directory) Raise(FailureCode::PathNotFound);
  // A read-only directory refuses new names only; a file already in it can still be replaced.
  if (parent->readOnly && node == nullptr) RaiseHostError(EACCES);
  // Any held lock allows this, not just one on this target. It must come before the new temporary
  // is added, or that would be swept away too.
  if (!heldLocks_.empty()) RemoveTemporariesOf(identity);
  std::string temporary = identity + std::string(kTemporaryInfix) + NextTag();
  Add(temporary, NodeKind::File).bytes = std::make_shared<std::string>();
  return std::make_unique<MemoryOutputFile>(*this, identity, std::move(temporary));
}

// Never waits or calls the callback: a lock already held fails at once. A missing lock file is
// created empty and stays after the release.
std::unique_ptr<FileLock> MemoryFileSystem::HoldLock(const std::string& identity,
                                                     const std::function<void()>&) {
  const Node* node = Find(identity);
  if (node == nullptr) {
    const Node* parent = Find(ParentPath(identity));
    if (parent == nullptr || parent->kind != NodeKind::Directory) RaiseHostError(ENOENT);
    if (parent->readOnly) RaiseWithCause(FailureCode::PermissionDenied, "cannot be created");
    Add(identity, NodeKind::File).bytes = std::make_shared<std::string>();
  } else if (node->kind != NodeKind::File) {
    RaiseWithCause(FailureCode::PathFileAccessError, "not a regular file");
  }
  if (heldLocks_.contains(identity))
    RaiseWithCause(FailureCode::PermissionDenied, "another run holds the lock");
  return std::make_unique<MemoryFileLock>(heldLocks_, identity);
}

std::string MemoryFileSystem::CopyIdentity(const std::string& hostPath) {
  if (Find(hostPath) != nullptr) return hostPath;
  const Node* parent = Find(ParentPath(hostPath));
  if (parent == nullptr || parent->kind != NodeKind::Directory) Raise(FailureCode::PathNotFound);
  return hostPath;
}

std::unique_ptr<OutputFile> MemoryFileSystem::OpenCopy(const std::string& hostPath) {
  return OpenOutput(hostPath);
}

// Goes on past a missing directory so that the identity is complete even then. With only "C:\SF"
// present, "C:\sf\WORK\A.DAT" yields "C:\SF\WORK\A.DAT" and directoriesFound false, because WORK
// is missing and is not the last name.
MemoryFileSystem::Walk MemoryFileSystem::WalkPath(std::string_view path) const {
  const DosPath parsed = SplitDosPath(path);
  Walk walk{RootPath(parsed.drive)};
  walk.driveFound = Find(walk.identity) != nullptr;
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string& name = parsed.components[i];
    const std::optional<std::string> entry =
        walk.directoriesFound ? Child(walk.identity, name) : std::nullopt;
    const bool last = i + 1 == parsed.components.size();
    if (!last && (!entry || Find(*entry)->kind != NodeKind::Directory))
      walk.directoriesFound = false;
    walk.identity = entry.value_or(ChildPath(walk.identity, name));
  }
  return walk;
}

std::optional<std::string> MemoryFileSystem::Child(const std::string& directory,
                                                   std::string_view name) const {
  const std::string spelt = ChildPath(directory, name);
  // The exact spelling wins; otherwise the first match in byte order does, so "a.DAT" finds
  // "A.DAT" before "a.dat".
  if (nodes_.contains(spelt)) return spelt;
  for (const auto& [identity, node] : nodes_)  // in byte order
    if (identity != directory && ParentPath(identity) == directory &&
        SameNameIgnoringCase(NameOf(identity), name))
      return identity;
  return std::nullopt;
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& identity) const {
  const auto found = nodes_.find(identity);
  return found == nodes_.end() ? nullptr : &found->second;
}

// Returns an existing node unchanged, with its bytes and read-only mark. A new file's bytes are
// null, so the caller must assign them at once, before anything reads the file.
MemoryFileSystem::Node& MemoryFileSystem::Add(const std::string& identity, NodeKind kind) {
  const auto [entry, added] = nodes_.try_emplace(identity, Node{kind, false, nullptr});
  if (entry->second.kind != kind) throw std::invalid_argument("a file and a directory of one name");
  return entry->second;
}

// The temporary file takes the target's place.
void MemoryFileSystem::Commit(const std::string& identity, const std::string& temporary) {
  const auto file = nodes_.find(temporary);
  // Only the bytes move over. If the target is a directory, Add throws before the move and the
  // temporary stays whole.
  Add(identity, NodeKind::File).bytes = std::move(file->second.bytes);
  nodes_.erase(file);
}

// A tag of its own for every temporary file, counted rather than random so
// that runs in memory repeat.
std::string MemoryFileSystem::NextTag() {
  std::string tag = std::to_string(++temporaries_);
  // Pads with zeros on the left: with a length of 4, the seventh tag would be "0007". The min
  // keeps the unsigned subtraction from wrapping when the number is longer.
  return std::string(kTemporaryTagLength - std::min(tag.size(), kTemporaryTagLength), '0') + tag;
}

void MemoryFileSystem::RemoveTemporariesOf(const std::string& identity) {
  std::erase_if(nodes_, [&](const auto& entry) { return IsTemporaryOf(entry.first, identity); });
}

}  // namespace clogstat
