/*
 * Builds and throws the program's failures and maps their codes to messages. Raise and
 * RaiseWithCause pack the source position into one number and throw; code that handles the failure
 * on its way up can then add a file or a cause, and the first one given stays.
 */
#include "text/failure.h"

#include <array>
#include <utility>

namespace clogstat {
namespace {

constexpr std::array<std::pair<FailureCode, std::string_view>, 20> kFailureTable{{
    {FailureCode::IllegalFunctionCall, "Illegal function call"},
    {FailureCode::Overflow, "Overflow"},
    {FailureCode::DivisionByZero, "Division by zero"},
    {FailureCode::TypeMismatch, "Type mismatch"},
    {FailureCode::DeviceFault, "Device fault"},
    {FailureCode::BadFileNameOrNumber, "Bad file name or number"},
    {FailureCode::FileNotFound, "File not found"},
    {FailureCode::BadFileMode, "Bad file mode"},
    {FailureCode::FileAlreadyOpen, "File already open"},
    {FailureCode::DeviceIoError, "Device I/O error"},
    {FailureCode::DiskFull, "Disk full"},
    {FailureCode::InputPastEndOfFile, "Input past end of file"},
    {FailureCode::BadFileName, "Bad file name"},
    {FailureCode::TooManyFiles, "Too many files"},
    {FailureCode::DeviceUnavailable, "Device unavailable"},
    {FailureCode::PermissionDenied, "Permission denied"},
    {FailureCode::DiskNotReady, "Disk not ready"},
    {FailureCode::DiskMediaError, "Disk-media error"},
    {FailureCode::PathFileAccessError, "Path/File access error"},
    {FailureCode::PathNotFound, "Path not found"},
}};

// A stable 16-bit tag of a source file name (FNV-1a folded), so a stop report
// names the file and line that raised the failure.
std::uint32_t FileTag(std::string_view file) {
  // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole name is hashed. Dropping
  // the directories keeps the tag the same wherever the source tree lies.
  std::uint32_t hash = 2166136261u;
  for (char c : file.substr(file.rfind('/') + 1))
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return (hash >> 16) ^ (hash & 0xFFFFu);
}

RunFailure Failure(FailureCode code, const char* file, int line) {
  return RunFailure(code, (FileTag(file) << 16) | (static_cast<std::uint32_t>(line) & 0xFFFFu));
}

}  // namespace

std::string_view FailureMessage(FailureCode code) {
  for (const auto& [entry, message] : kFailureTable)
    if (entry == code) return message;
  // Reached for a code without a table entry, so a new code needs a row above.
  return "Unprintable error";
}

// The pointer is zero-terminated only because each message is a view of a whole string literal;
// keep it so.
const char* RunFailure::what() const noexcept { return FailureMessage(code_).data(); }

void RunFailure::NameFile(std::string_view dosPath, std::string hostPath) {
  // Either path alone counts as a name, so a later call cannot fill in the missing one.
  if (NamesFile()) return;
  dosPath_ = dosPath;
  hostPath_ = std::move(hostPath);
}

void RunFailure::GiveCause(std::string cause) {
  // An empty cause does not take the place: a later one can still be given.
  if (cause_.empty()) cause_ = std::move(cause);
}

void Raise(FailureCode code, const char* file, int line) { throw Failure(code, file, line); }

void RaiseWithCause(FailureCode code, std::string cause, const char* file, int line) {
  RunFailure failure = Failure(code, file, line);
  failure.GiveCause(std::move(cause));
  throw failure;
}

}  // namespace clogstat
