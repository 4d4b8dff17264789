#include "platform/host_paths.h"

#include <windows.h>

#include "platform/entry_choice.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_errors.h"
#include "text/failure.h"

namespace clogstat {
namespace {

// Bytes that a Windows directory search takes as wildcards; a name holding
// one matches no entry.
constexpr std::string_view kWildcards = "*?<>\"";
constexpr std::size_t kDriveRootLength = 3;  // "C:\"

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveRoot(const std::string& directory) {
  return directory.size() == kDriveRootLength && directory[1] == ':' && IsSeparator(directory[2]);
}

// A directory that cannot be searched names no directory; on a drive
// letter the host does not have, the device is unavailable.
[[noreturn]] void RaiseDirectoryError(const std::string& directory, DWORD error) {
  if (IsDriveRoot(directory) && GetDriveTypeW(WideFromUtf8(directory).c_str()) == DRIVE_NO_ROOT_DIR)
    Raise(FailureCode::DeviceUnavailable);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ||
      error == ERROR_INVALID_DRIVE)
    Raise(FailureCode::PathNotFound);
  RaiseWindowsError(error);
}

class Search {
 public:
  explicit Search(const std::string& pattern)
      : handle_(FindFirstFileExW(WideFromUtf8(pattern).c_str(), FindExInfoBasic, &found_,
                                 FindExSearchNameMatch, nullptr, 0)) {}
  ~Search() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  bool Found() const { return handle_ != INVALID_HANDLE_VALUE; }
  std::string Name() const { return Utf8FromWide(found_.cFileName); }
  bool Next() { return FindNextFileW(handle_, &found_) != 0; }

 private:
  WIN32_FIND_DATAW found_{};
  HANDLE handle_;
};

std::optional<std::string> FindFoldedEntry(const std::string& directory, std::string_view name) {
  Search search(JoinHostPath(directory, "*"));
  if (!search.Found()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;  // an empty drive root
    RaiseDirectoryError(directory, error);
  }
  EntryChoice choice(name);
  do {
    choice.Offer(search.Name());
  } while (search.Next());
  return choice.Chosen();
}

}  // namespace

std::string WorkingDirectory() {
  std::wstring buffer(GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) return ".";
  buffer.resize(length);
  return Utf8FromWide(buffer);
}

std::string EnvironmentValue(const std::string& name) {
  const std::wstring wideName = WideFromUtf8(name);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  value.resize(length < size ? length : 0);
  return Utf8FromWide(value);
}

// Every drive letter is the host's own drive of that letter.
std::string UnmappedDriveRoot(char drive, const std::string&) { return {drive, ':', '\\'}; }

// The host makes the path whole: a relative one, "/" separators, "..".
std::string RootFrom(const std::string& directory, const std::string& workingDirectory) {
  const std::wstring wide = WideFromUtf8(directory);
  std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return JoinHostPath(workingDirectory, directory);
  full.resize(length);
  std::string root = Utf8FromWide(full);
  while (root.size() > kDriveRootLength && IsSeparator(root.back())) root.pop_back();
  return root;
}

std::string HostName(std::string_view name) { return Utf8FromCp437(name); }

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || !IsSeparator(joined.back())) joined.push_back('\\');
  return joined.append(name);
}

// The file system finds an entry in any letter case and answers with its
// own spelling; only when that differs is the directory read.
std::optional<std::string> FindHostEntry(const std::string& directory, std::string_view name) {
  if (name.find_first_of(kWildcards) != std::string_view::npos) return std::nullopt;
  const Search search(JoinHostPath(directory, name));
  if (search.Found() && search.Name() == name) return std::string(name);
  if (!search.Found()) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) RaiseDirectoryError(directory, error);
  }
  return FindFoldedEntry(directory, name);
}

bool IsHostDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The host finds a name in any letter case: the entry's own spelling is
// looked up first.
std::optional<std::string> FindHostDirectory(const std::string& directory, std::string_view name) {
  std::optional<std::string> entry = FindHostEntry(directory, name);
  if (entry && !IsHostDirectory(JoinHostPath(directory, *entry))) entry.reset();
  return entry;
}

// Links on a way are followed as the host follows them (see host_files.h).
std::string ResolvedHostPath(const std::string& path) { return path; }

}  // namespace clogstat
