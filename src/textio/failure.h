#pragma once
// The one failure type of the program. Every operation that cannot complete
// raises a RunFailure through Raise(); only the run sequence catches it, to
// start a recovery or to stop the run with the stop report.

#include <cstdint>
#include <exception>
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

 private:
  FailureCode code_;
  std::uint32_t location_;
};

// The default arguments take the file and line of the caller (the compilers'
// builtins: clang 14 has no std::source_location).
[[noreturn]] void Raise(FailureCode code, const char* file = __builtin_FILE(),
                        unsigned line = __builtin_LINE());

}  // namespace clogstat
