#pragma once
// The one failure type of the program. Every operation that cannot complete
// raises a RunFailure through Raise(); only the run sequence catches it, to
// start a recovery or to stop the run with the stop report.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace clogstat {

enum class FailureCode : int {
  IllegalFunctionCall = 5,
  Overflow = 6,
  DivisionByZero = 11,
  TypeMismatch = 13,
  DeviceFault = 25,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The message of a code, exactly as the stop report shows it.
std::string_view FailureMessage(FailureCode code);

class RunFailure : public std::exception {
 public:
  RunFailure(FailureCode code, std::uint32_t location) : code_(code), location_(location) {}
  FailureCode code() const { return code_; }
  std::string_view message() const { return FailureMessage(code_); }
  // Where the failure was raised: high half names the source file, low half the line.
  std::uint32_t location() const { return location_; }
  const char* what() const noexcept override;

  // The file the failure concerns, when it concerns one: its path as the
  // program names it, and that path on the host (empty when the host has
  // no directory for its drive). A file known only by its host path (a
  // published copy) has no program path.
  bool NamesFile() const { return !dosPath_.empty() || !hostPath_.empty(); }
  const std::string& dosPath() const { return dosPath_; }
  const std::string& hostPath() const { return hostPath_; }
  // Names the file unless one is named already: the operation nearest to
  // the host knows best which file failed.
  void NameFile(std::string_view dosPath, std::string hostPath);
  // Why it failed, where the message does not tell and the program knows
  // (a lock held by another run); empty when unknown. The first cause given
  // stays, as the first file named does.
  const std::string& cause() const { return cause_; }
  void GiveCause(std::string cause);

 private:
  FailureCode code_;
  std::uint32_t location_;
  std::string dosPath_;
  std::string hostPath_;
  std::string cause_;
};

// The defaults name the caller's file and line (std::source_location is not
// available to clang 14 with this standard library).
[[noreturn]] void Raise(FailureCode code, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());
// The same with the cause that the message does not tell.
[[noreturn]] void RaiseWithCause(FailureCode code, std::string cause,
                                 const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace clogstat
