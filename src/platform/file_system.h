#pragma once
// The program's only way to files. Paths are the program's own texts: an
// optional drive ("C:"), components separated by "\" or "/". Every operation
// that fails raises the RunFailure the host error maps to (host_errors.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace clogstat {

// A written file's bytes wait in a temporary file beside its target, named
// as the target, then kTemporaryInfix and kTemporaryTagLength random letters
// or digits, so that each run has a name of its own.
inline constexpr std::string_view kTemporaryInfix = ".clogstat-";
inline constexpr std::size_t kTemporaryTagLength = 6;

// The name (or path) is that of a temporary file beside the target's name.
bool IsTemporaryOf(std::string_view name, std::string_view target);
// The name (or path) has the form of any target's temporary file.
bool IsTemporaryName(std::string_view name);

// Which symbolic links on the way to a file are followed. A link owned by
// the user the program runs as, or by root, is the sysop's and is followed
// anywhere; one that another user owns is followed only to a target inside
// a drive's root (InsideDrives), or never (OwnersOnly). The callers log,
// which is only read, follows any link (Any).
enum class Links { InsideDrives, OwnersOnly, Any };

// Two copy identities (FileSystem::CopyIdentity) name the same file. A
// file that does not exist yet, in the same folder, is the same when the
// names differ only in ASCII letter case: the program looks its own names
// up without regard to case, so it would take either for the other.
bool SameFile(std::string_view a, std::string_view b);

class InputFile {
 public:
  virtual ~InputFile() = default;
  // The file's size as it stands now (it may still grow).
  virtual std::uint64_t Size() = 0;
  // Reads up to size bytes from the offset into buffer; fewer only where the
  // file ends, 0 at or past its end.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

// Reads from the offset until the buffer is full or the file ends; the
// number of bytes read.
std::size_t ReadFully(InputFile& file, std::uint64_t offset, char* buffer, std::size_t size);

// Bytes written become the file only on Commit, which replaces the old file
// whole. Destroying an uncommitted file leaves the old file as it was and no
// temporary file behind. Sync puts the bytes written on the disk, still
// beside the target; Commit syncs them when that is not done yet. A Commit
// that fails before the rename keeps the old file; one that fails after it
// (the directory could not be flushed) has replaced it, and the failure
// says that the replacement may not be on the disk yet.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  virtual void Sync() = 0;
  virtual void Commit() = 0;
};

// While it lives, the signals that end a run wait (see host_signals.h).
class SignalHold {
 public:
  virtual ~SignalHold() = default;
};

// An exclusive hold on a lock file, released when destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Where the path lies on the host, for the sysop to read in a diagnostic,
  // also when it names nothing: each directory on the way as found,
  // without regard to letter case, and from the first one missing on as
  // spelt. Empty when the host has no directory for the path's drive. Never
  // raises.
  virtual std::string HostPath(std::string_view path) = 0;
  // The host identity of the file a path names (64, 68, 76 when it names
  // none). Two paths name the same file when their identities are equal.
  virtual std::string Resolve(std::string_view path) = 0;
  // Opens an existing regular file by its identity (53, 75, ...), through
  // the links that the rule follows ("Path/File access error", with its
  // cause, at a link it refuses).
  virtual std::unique_ptr<InputFile> OpenInput(const std::string& identity, Links links) = 0;
  // Starts the replacement of the file by its identity (75, 70, 61, ...),
  // through the links of the InsideDrives rule; only a regular file is
  // replaced. While the run lock is held, the temporary files that earlier
  // runs left beside the target are removed first.
  virtual std::unique_ptr<OutputFile> OpenOutput(const std::string& identity) = 0;
  // Holds the run lock on the file by its identity, created empty when
  // missing and never removed, through the links of the InsideDrives rule.
  // Waits while another run holds it, and calls waiting once when it starts
  // to. "Permission denied" when that outlasts the wait, or when the file
  // cannot be opened or locked; "Path/File access error" for a refused link
  // or a file that is not a regular one.
  virtual std::unique_ptr<FileLock> HoldLock(const std::string& identity,
                                             const std::function<void()>& waiting) = 0;
  // Holds the signals that end a run while files are committed together,
  // so that they end it only once all of them are in place.
  virtual std::unique_ptr<SignalHold> HoldEndingSignals() { return nullptr; }

  // A copy named by a host path of its own, not through a drive (a web
  // page, a text for other tools). Its identity compares as Resolve's do
  // not: two host paths name the same file when their copy identities are
  // equal, and a file of a drive is the copy whose host path Resolve gave.
  // "Path not found" when the folder does not exist.
  virtual std::string CopyIdentity(const std::string& hostPath) = 0;
  // Starts the replacement of the copy, as OpenOutput does for a file of a
  // drive.
  virtual std::unique_ptr<OutputFile> OpenCopy(const std::string& hostPath) = 0;
};

}  // namespace clogstat
