#pragma once
// The program's only way to files. Paths are the program's own texts: an
// optional drive ("C:"), components separated by "\" or "/". Every operation
// that fails raises the RunFailure the host error maps to (host_errors.h).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace clogstat {

inline constexpr std::string_view kReplacementSuffix = ".clogstat-tmp";

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to size bytes into buffer; 0 means the end of the file.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Bytes written become the file only on Commit, which replaces the old file
// whole. Destroying an uncommitted file leaves the old file as it was and no
// temporary file behind. Until then the bytes wait in a temporary file beside
// the target, named as the target with kReplacementSuffix appended.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  virtual void Commit() = 0;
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
  // Opens an existing file by its identity (53, 75, ...).
  virtual std::unique_ptr<InputFile> OpenInput(const std::string& identity) = 0;
  // Starts the replacement of the file by its identity (75, 70, 61, ...).
  virtual std::unique_ptr<OutputFile> OpenOutput(const std::string& identity) = 0;
};

}  // namespace clogstat
