#pragma once
// Files and directories held in memory: the file system of the tests, and of
// whole runs driven in memory. Paths follow the host's rules (dos_path.h),
// and names are kept as the host keeps them: each entry has the spelling it
// was created with, and two entries may differ only in letter case. A name
// means the entry spelt the same, else the first in byte order of those
// that differ only in case. A written file waits in its temporary file
// until committed, as on the host. Faults come from a wrapper
// (faulty_file_system.h).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace clogstat {

class MemoryFileSystem : public FileSystem {
 public:
  // Adds the directory and every one above it; its drive then exists.
  void AddDirectory(std::string_view path);
  // Puts a file of exactly that name holding the bytes, as a tool of the
  // host would; the directories above it are looked up as the program
  // looks them up, and added when missing.
  void SetFile(std::string_view path, std::string bytes);
  // Takes the file away, as a tool of the host would.
  void Remove(std::string_view path);
  // Opening the file for writing, or a new file in the directory, is then
  // refused (EACCES).
  void SetReadOnly(std::string_view path);
  // The bytes of the file a path names; none for a directory or no entry.
  std::optional<std::string> File(std::string_view path) const;
  // Every file held, temporary files included, in sorted order.
  std::vector<std::string> FilePaths() const;

  std::string Resolve(std::string_view path) override;
  std::string HostPath(std::string_view path) override;
  std::unique_ptr<InputFile> OpenInput(const std::string& identity, Links links) override;
  std::unique_ptr<OutputFile> OpenOutput(const std::string& identity) override;
  // Another hold of the same lock is refused at once ("Permission denied").
  std::unique_ptr<FileLock> HoldLock(const std::string& identity,
                                     const std::function<void()>& waiting) override;
  // A copy's host path is an identity as Resolve gives them ("C:\\WEB\\X").
  std::string CopyIdentity(const std::string& hostPath) override;
  std::unique_ptr<OutputFile> OpenCopy(const std::string& hostPath) override;

 private:
  friend class MemoryOutputFile;

  enum class NodeKind { File, Directory };
  struct Node {
    NodeKind kind = NodeKind::File;
    bool readOnly = false;
    std::shared_ptr<std::string> bytes;  // a reader keeps the version it opened
  };
  // Where a path leads: the identity of each component found, then the
  // rest as spelt; whether every directory on the way is one.
  struct Walk {
    std::string identity;
    bool directoriesFound = true;
    bool driveFound = true;
  };

  Walk WalkPath(std::string_view path) const;
  // The entry of the directory that the name means, if any.
  std::optional<std::string> Child(const std::string& directory, std::string_view name) const;
  const Node* Find(const std::string& identity) const;
  Node& Add(const std::string& identity, NodeKind kind);
  void Commit(const std::string& identity, const std::string& temporary);
  std::string NextTag();
  void RemoveTemporariesOf(const std::string& identity);

  std::map<std::string, Node> nodes_;  // by identity: "X:\" and the names as spelt
  std::set<std::string> heldLocks_;
  int temporaries_ = 0;
};

}  // namespace clogstat
