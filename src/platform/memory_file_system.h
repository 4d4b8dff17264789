#pragma once
// Files and directories held in memory: the file system of the tests, and of
// a whole run driven in memory. Paths follow the host's rules (dos_path.h);
// names are held without regard to letter case, as DOS does, and keep the
// spelling they were created with. A written file waits in its temporary
// file until committed, as on the host. Any operation can be made to fail
// with a chosen host error, which maps onto a failure as on the host.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace clogstat {

// The operations a run makes, counted apart. A commit is a flush of the
// temporary file, its rename over the target and a flush of the directory.
enum class FileOperation { Lookup, Open, Read, Write, Flush, Rename, kCount };

class MemoryFileSystem : public FileSystem {
 public:
  // Adds the directory and every one above it; its drive then exists.
  void AddDirectory(std::string_view path);
  // Puts a file holding the bytes, adding the directories above it.
  void SetFile(std::string_view path, std::string bytes);
  // Opening the file for writing is then refused (EACCES).
  void SetReadOnly(std::string_view path);
  // The bytes of the file a path names; none for a directory or no entry.
  std::optional<std::string> File(std::string_view path) const;
  // Every file held, temporary files included, in sorted order.
  std::vector<std::string> FilePaths() const;

  // The most bytes one read hands over, to make the reader cross many blocks.
  void SetReadLimit(std::size_t bytes) { readLimit_ = bytes; }
  // The n-th operation of the kind since creation (1 for the first) fails
  // with the host error (an errno value). One planned failure per kind.
  void FailOperation(FileOperation kind, int n, int hostError);
  int OperationCount(FileOperation kind) const;

  std::string Resolve(std::string_view path) override;
  // The path as the nodes on the way spell it ("C:\SF\Work\NEW.TXT").
  std::string HostPath(std::string_view path) override;
  std::unique_ptr<InputFile> OpenInput(const std::string& identity) override;
  std::unique_ptr<OutputFile> OpenOutput(const std::string& identity) override;
  // Another hold of the same lock is refused at once ("Permission denied").
  std::unique_ptr<FileLock> HoldLock(const std::string& identity) override;

 private:
  friend class MemoryInputFile;
  friend class MemoryOutputFile;

  enum class NodeKind { File, Directory };
  struct Node {
    std::string path;  // the identity: drive root "X:\", then the names as spelt
    NodeKind kind = NodeKind::File;
    bool readOnly = false;
    std::shared_ptr<std::string> bytes;  // a reader keeps the version it opened
  };
  struct PlannedFailure {
    int n = 0;
    int hostError = 0;
  };

  void Count(FileOperation kind);
  Node* Find(std::string_view path);
  const Node* Find(std::string_view path) const;
  Node& Add(const std::string& path, NodeKind kind);
  void Commit(const std::string& identity, const std::string& temporaryPath);
  std::string NextTag();
  void RemoveTemporariesOf(const std::string& identity);

  std::map<std::string, Node> nodes_;  // by the upper-case path
  std::size_t readLimit_ = static_cast<std::size_t>(-1);
  std::array<int, static_cast<int>(FileOperation::kCount)> counts_{};
  std::array<PlannedFailure, static_cast<int>(FileOperation::kCount)> planned_{};
  std::set<std::string> heldLocks_;  // by the upper-case path
  int temporaries_ = 0;
};

}  // namespace clogstat
