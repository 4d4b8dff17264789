/*
 * Keeps drives, directories and files as nodes in memory, with the failures of a host. Nodes are
 * keyed by upper-cased full path, while each keeps the spelling it was first given. Output goes to
 * a temporary node beside the target, and Commit moves its bytes over. Resolving, opening,
 * reading, writing and committing pass through Count, which raises a planned errno through the
 * same table as the real host. Open files and locks refer back to the file system, so it must
 * outlive them.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>

#include "platform/dos_path.h"
#include "platform/host_errors.h"
#include "textio/failure.h"

namespace clogstat {
namespace {

std::string RootPath(char drive) { return std::string{drive, ':', '\\'}; }

std::string ChildPath(const std::string& parent, std::string_view name) {
  std::string child = parent;
  if (child.back() != '\\') child.push_back('\\');
  return child.append(name);
}

std::string ParentPath(const std::string& path) {
  const auto slash = path.rfind('\\');
  // A backslash at index 2 belongs to the root and is kept: "C:\A.TXT" gives "C:\", while
  // "C:\LOG\A.TXT" gives "C:\LOG".
  return slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
}

}  // namespace

// Shares the bytes the node had when opened. Commit and SetFile give the node another string
// instead of changing this one, so a reader keeps the old contents.
class MemoryInputFile : public InputFile {
 public:
  MemoryInputFile(MemoryFileSystem& fileSystem, std::shared_ptr<const std::string> bytes)
      : fileSystem_(fileSystem), bytes_(std::move(bytes)) {}

  std::uint64_t Size() override { return bytes_->size(); }

  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    fileSystem_.Count(FileOperation::Read);
    // Tested before the subtraction below, which would wrap for an offset past the end. With 10
    // bytes, offset 8 and size 4 yield 2 bytes, or fewer if readLimit_ is lower.
    if (offset >= bytes_->size()) return 0;
    const auto from = static_cast<std::size_t>(offset);
    const std::size_t n = std::min({size, bytes_->size() - from, fileSystem_.readLimit_});
    std::memcpy(buffer, bytes_->data() + from, n);
    return n;
  }

 private:
  MemoryFileSystem& fileSystem_;
  std::shared_ptr<const std::string> bytes_;
};

class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fileSystem, std::string identity, std::string temporary)
      : fileSystem_(fileSystem), identity_(std::move(identity)), temporary_(std::move(temporary)) {}
  // An output dropped without a commit, also after a planned failure, takes its temporary node
  // with it and leaves the target unchanged.
  ~MemoryOutputFile() override {
    if (!committed_) fileSystem_.nodes_.erase(UpperCaseAscii(temporary_));
  }

  void Write(const char* data, std::size_t size) override {
    fileSystem_.Count(FileOperation::Write);
    fileSystem_.Find(temporary_)->bytes->append(data, size);
  }
  // The first two counts can raise while the target is still untouched. The last raises with the
  // new contents already in place, so a failure there does not undo the replacement. A full commit
  // uses two Flush counts, first the data and then the directory.
  void Commit() override {
    fileSystem_.Count(FileOperation::Flush);
    fileSystem_.Count(FileOperation::Rename);
    fileSystem_.Commit(identity_, temporary_);
    committed_ = true;
    fileSystem_.Count(FileOperation::Flush);  // the directory
  }

 private:
  MemoryFileSystem& fileSystem_;
  std::string identity_;
  std::string temporary_;
  bool committed_ = false;
};

class MemoryFileLock : public FileLock {
 public:
  MemoryFileLock(std::set<std::string>& held, std::string key)
      : held_(held), key_(std::move(key)) {
    held_.insert(key_);
  }
  ~MemoryFileLock() override { held_.erase(key_); }
  // A copy would erase the key when destroyed and free the lock while the other still holds it.
  MemoryFileLock(const MemoryFileLock&) = delete;
  MemoryFileLock& operator=(const MemoryFileLock&) = delete;

 private:
  std::set<std::string>& held_;
  std::string key_;
};

void MemoryFileSystem::AddDirectory(std::string_view path) {
  const DosPath parsed = ParseDosPath(path);
  // Taking the path from the node carries on with the existing spelling: with "C:\Logs" present,
  // adding "C:\LOGS\Old" makes "C:\Logs\Old".
  std::string current = Add(RootPath(parsed.drive), NodeKind::Directory).path;
  for (const std::string& name : parsed.components)
    current = Add(ChildPath(current, name), NodeKind::Directory).path;
}

void MemoryFileSystem::SetFile(std::string_view path, std::string bytes) {
  const DosPath parsed = ParseDosPath(path);
  if (parsed.components.empty()) throw std::invalid_argument("a file needs a name");
  std::string parent = Add(RootPath(parsed.drive), NodeKind::Directory).path;
  for (std::size_t i = 0; i + 1 < parsed.components.size(); ++i)
    parent = Add(ChildPath(parent, parsed.components[i]), NodeKind::Directory).path;
  Add(ChildPath(parent, parsed.components.back()), NodeKind::File).bytes =
      std::make_shared<std::string>(std::move(bytes));
}

void MemoryFileSystem::SetReadOnly(std::string_view path) {
  // Resolve counts a Lookup here too, which shifts a failure planned for the nth lookup. It
  // returns a path even for a missing file, hence the null check.
  Node* node = Find(Resolve(path));
  if (node == nullptr) throw std::invalid_argument("no such file");
  node->readOnly = true;
}

std::optional<std::string> MemoryFileSystem::File(std::string_view path) const {
  const DosPath parsed = ParseDosPath(path);
  std::string joined = RootPath(parsed.drive);
  for (const std::string& name : parsed.components) joined = ChildPath(joined, name);
  const Node* node = Find(joined);
  if (node == nullptr || node->kind == NodeKind::Directory) return std::nullopt;
  return *node->bytes;
}

std::vector<std::string> MemoryFileSystem::FilePaths() const {
  std::vector<std::string> paths;
  // Uncommitted temporaries and lock files are nodes of kind File too, so they are listed.
  for (const auto& [key, node] : nodes_)
    if (node.kind == NodeKind::File) paths.push_back(node.path);
  return paths;
}

void MemoryFileSystem::FailOperation(FileOperation kind, int n, int hostError) {
  planned_[static_cast<int>(kind)] = {n, hostError};
}

int MemoryFileSystem::OperationCount(FileOperation kind) const {
  return counts_[static_cast<int>(kind)];
}

std::string MemoryFileSystem::Resolve(std::string_view path) {
  Count(FileOperation::Lookup);
  const DosPath parsed = ParseDosPath(path);
  const Node* current = Find(RootPath(parsed.drive));
  if (current == nullptr) Raise(FailureCode::DeviceUnavailable);
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string child = ChildPath(current->path, parsed.components[i]);
    const Node* node = Find(child);
    // A missing last name still gives a path, joined to the parent's stored spelling, so that a
    // new file can be opened for output.
    if (i + 1 == parsed.components.size()) return node != nullptr ? node->path : child;
    if (node == nullptr || node->kind != NodeKind::Directory) Raise(FailureCode::PathNotFound);
    current = node;
  }
  return current->path;
}

std::string MemoryFileSystem::HostPath(std::string_view path) {
  const DosPath parsed = SplitDosPath(path);
  const Node* node = Find(RootPath(parsed.drive));
  if (node == nullptr) return "";
  std::string current = node->path;
  for (const std::string& name : parsed.components) {
    const std::string child = ChildPath(current, name);
    node = node != nullptr ? Find(child) : nullptr;
    current = node != nullptr ? node->path : child;
  }
  return current;
}

std::unique_ptr<InputFile> MemoryFileSystem::OpenInput(const std::string& identity) {
  Count(FileOperation::Open);
  const Node* node = Find(identity);
  if (node == nullptr) RaiseHostError(ENOENT);
  if (node->kind == NodeKind::Directory) RaiseHostError(EISDIR);
  return std::make_unique<MemoryInputFile>(*this, node->bytes);
}

std::unique_ptr<OutputFile> MemoryFileSystem::OpenOutput(const std::string& identity) {
  Count(FileOperation::Open);
  const Node* node = Find(identity);
  if (node != nullptr && node->kind == NodeKind::Directory) RaiseHostError(EISDIR);
  if (node != nullptr && node->readOnly) RaiseHostError(EACCES);
  const Node* parent = Find(ParentPath(identity));
  if (parent == nullptr || parent->kind != NodeKind::Directory) RaiseHostError(ENOENT);
  // Old temporaries go only while a lock is held, and before the new one is added, so it cannot be
  // among them.
  if (!heldLocks_.empty()) RemoveTemporariesOf(identity);
  std::string temporary = identity + std::string(kTemporaryInfix) + NextTag();
  Add(temporary, NodeKind::File).bytes = std::make_shared<std::string>();
  return std::make_unique<MemoryOutputFile>(*this, identity, std::move(temporary));
}

// Null means that no lock can be kept: the parent is unusable or the name is a directory. A lock
// already held raises at once, without waiting. A file created for the lock stays after release.
std::unique_ptr<FileLock> MemoryFileSystem::HoldLock(const std::string& identity) {
  Node* node = Find(identity);
  if (node == nullptr) {
    const Node* parent = Find(ParentPath(identity));
    if (parent == nullptr || parent->kind != NodeKind::Directory || parent->readOnly)
      return nullptr;
    node = &Add(identity, NodeKind::File);
    node->bytes = std::make_shared<std::string>();
  }
  if (node->kind != NodeKind::File) return nullptr;
  const std::string key = UpperCaseAscii(identity);
  if (heldLocks_.contains(key)) Raise(FailureCode::PermissionDenied);
  return std::make_unique<MemoryFileLock>(heldLocks_, key);
}

// A tag of its own for every temporary file, counted rather than random so
// that runs in memory repeat.
std::string MemoryFileSystem::NextTag() {
  std::string tag = std::to_string(++temporaries_);
  // The min keeps the subtraction from wrapping once the number has more digits than the tag
  // length. A length of 6 would make 42 into "000042".
  return std::string(kTemporaryTagLength - std::min(tag.size(), kTemporaryTagLength), '0') + tag;
}

void MemoryFileSystem::RemoveTemporariesOf(const std::string& identity) {
  std::erase_if(nodes_, [&](const auto& entry) { return IsTemporaryOf(entry.second.path, identity); });
}

void MemoryFileSystem::Count(FileOperation kind) {
  const int n = ++counts_[static_cast<int>(kind)];
  const PlannedFailure& planned = planned_[static_cast<int>(kind)];
  // Compared with the running total, so operations made before the plan count too: after 3 reads,
  // a plan with n = 5 hits the second read from then on.
  if (planned.n == n) RaiseHostError(planned.hostError);
}

MemoryFileSystem::Node* MemoryFileSystem::Find(std::string_view path) {
  const auto found = nodes_.find(UpperCaseAscii(path));
  return found == nodes_.end() ? nullptr : &found->second;
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(std::string_view path) const {
  const auto found = nodes_.find(UpperCaseAscii(path));
  return found == nodes_.end() ? nullptr : &found->second;
}

MemoryFileSystem::Node& MemoryFileSystem::Add(const std::string& path, NodeKind kind) {
  Node& node = nodes_[UpperCaseAscii(path)];
  // An empty path marks a node just made by the line above; an existing one keeps its spelling,
  // bytes and read-only flag. A new file has null bytes until the caller sets them, so callers do
  // that at once.
  if (node.path.empty()) node = {path, kind, false, nullptr};
  if (node.kind != kind) throw std::invalid_argument("a file and a directory of one name");
  return node;
}

// The temporary file takes the target's place; the target keeps its spelling.
void MemoryFileSystem::Commit(const std::string& identity, const std::string& temporaryPath) {
  const auto temporary = nodes_.find(UpperCaseAscii(temporaryPath));
  Add(identity, NodeKind::File).bytes = std::move(temporary->second.bytes);
  nodes_.erase(temporary);
}

}  // namespace clogstat
