#include "platform/host_files.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <random>

#include "platform/host_signals.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_errors.h"
#include "text/failure.h"

namespace clogstat {
namespace {

// A clash with an existing name takes a new random name; this many clashes
// in a row mean something else is wrong.
constexpr int kNameAttempts = 100;
constexpr DWORD kLargestRead = 1u << 30;
// Others may go on reading, writing, renaming and removing a file the
// program reads: the board's host appends to the callers log meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::wstring_view kFinalPathPrefix = L"\\\\?\\";
constexpr std::wstring_view kFinalUncPrefix = L"\\\\?\\UNC\\";

[[noreturn]] void RaiseLastError(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  RaiseWindowsError(GetLastError(), file, line);
}

// Devices (CON, NUL, COM1, a pipe) have names in every folder; only a disk
// file is a file.
bool IsDiskFile(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

class HostInputFile : public InputFile {
 public:
  explicit HostInputFile(HANDLE handle) : handle_(handle) {}
  ~HostInputFile() override { CloseHandle(handle_); }
  HostInputFile(const HostInputFile&) = delete;
  HostInputFile& operator=(const HostInputFile&) = delete;

  std::uint64_t Size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) RaiseLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, kLargestRead));
    if (ReadFile(handle_, buffer, asked, &read, &at)) return read;
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    RaiseWindowsError(error);
  }

 private:
  HANDLE handle_;
};

// A temporary file just created, and its entry for the interrupt handler.
struct NewTemporary {
  std::wstring path;
  HANDLE handle;
  std::unique_ptr<SignalRemovedFile> signalRemoved;
};

class HostOutputFile : public OutputFile {
 public:
  HostOutputFile(std::wstring target, NewTemporary temporary)
      : target_(std::move(target)),
        temporary_(std::move(temporary.path)),
        handle_(temporary.handle),
        signalRemoved_(std::move(temporary.signalRemoved)) {}
  ~HostOutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!renamed_) DeleteFileW(temporary_.c_str());
  }
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  void Write(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD written = 0;
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, kLargestRead));
      if (!WriteFile(handle_, data, asked, &written, nullptr)) RaiseLastError();
      if (written == 0) RaiseWindowsError(ERROR_DISK_FULL);  // the disk took only a part
      data += written;
      size -= written;
    }
  }

  void Sync() override {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    if (!FlushFileBuffers(handle_)) RaiseLastError();
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) RaiseLastError();
  }

  // The bytes reach the disk before the name does, and the move itself is
  // written through, so a power cut leaves the old file or the new one.
  void Commit() override {
    Sync();
    if (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      RaiseLastError();
    renamed_ = true;
    signalRemoved_->Release();
  }

 private:
  std::wstring target_;
  std::wstring temporary_;
  HANDLE handle_;
  std::unique_ptr<SignalRemovedFile> signalRemoved_;  // until renamed or removed
  bool renamed_ = false;
};

// The path the host gives for an open file, as a plain drive or UNC path.
std::wstring PlainFinalPath(std::wstring path) {
  if (path.starts_with(kFinalUncPrefix)) return L"\\\\" + path.substr(kFinalUncPrefix.size());
  if (path.starts_with(kFinalPathPrefix)) return path.substr(kFinalPathPrefix.size());
  return path;
}

// The file a symbolic link names, so that the link survives the move.
std::wstring FollowLink(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return path;
  const HANDLE handle = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
  std::wstring followed(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, followed.data(),
                                           static_cast<DWORD>(followed.size()), VOLUME_NAME_DOS);
  if (length >= followed.size()) {
    followed.resize(length);
    length = GetFinalPathNameByHandleW(handle, followed.data(), static_cast<DWORD>(followed.size()),
                                       VOLUME_NAME_DOS);
  }
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (length == 0 || length >= followed.size()) RaiseWindowsError(error);
  followed.resize(length);
  return PlainFinalPath(std::move(followed));
}

// A directory, or a read-only file (as DOS marks one), may not be replaced,
// nor a device that has a name in the folder (NUL, COM1): only a disk file.
void CheckReplaceable(const std::wstring& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
    RaiseWindowsError(ERROR_ACCESS_DENIED);
  const HANDLE handle = CreateFileW(target.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  const bool diskFile = IsDiskFile(handle);
  CloseHandle(handle);
  if (!diskFile)
    RaiseWithCause(FailureCode::PathFileAccessError,
                   Utf8FromWide(target) + " is a device, not a disk file, and is left alone");
}

std::size_t NameStart(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

// Removes the temporary files of the target's name beside it; a search
// that fails leaves them to the next run.
void RemoveStaleTemporaries(const std::wstring& target) {
  const std::wstring directory = target.substr(0, NameStart(target));
  const std::string name = Utf8FromWide(target.substr(NameStart(target)));
  const std::wstring pattern = target + WideFromUtf8(kTemporaryInfix) + L"*";
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (IsTemporaryOf(Utf8FromWide(found.cFileName), name))
      DeleteFileW((directory + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::wstring RandomTag() {
  static constexpr std::wstring_view kAlphabet =
      L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::wstring tag;
  for (std::size_t i = 0; i < kTemporaryTagLength; ++i) tag.push_back(kAlphabet[pick(source)]);
  return tag;
}

// A new file of a name of its own beside the target (CREATE_NEW never opens
// what stands at a name already, a link included). The interrupt handler
// may remove it while it is open.
NewTemporary CreateTemporary(const std::wstring& target) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::wstring path = target + WideFromUtf8(kTemporaryInfix) + RandomTag();
    auto signalRemoved = std::make_unique<SignalRemovedFile>(Utf8FromWide(path));
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      NewTemporary temporary{std::move(path), handle, std::move(signalRemoved)};
      if (!IsDiskFile(handle)) {
        CloseHandle(handle);
        Raise(FailureCode::PathFileAccessError);
      }
      return temporary;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) RaiseWindowsError(error);
  }
  RaiseWindowsError(ERROR_FILE_EXISTS);
}

}  // namespace

// Files are opened by their paths here.
std::shared_ptr<WalkedFolders> MakeWalkedFolders() { return nullptr; }

std::unique_ptr<InputFile> OpenHostInput(const HostWay& way) {
  const HANDLE handle = CreateFileW(WideFromUtf8(way.path).c_str(), GENERIC_READ, kShareAll,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
  auto file = std::make_unique<HostInputFile>(handle);
  if (!IsDiskFile(handle)) Raise(FailureCode::PathFileAccessError);
  return file;
}

std::unique_ptr<OutputFile> OpenHostOutput(const HostWay& way, StaleTemporaries stale) {
  const std::wstring target = FollowLink(WideFromUtf8(way.path));
  CheckReplaceable(target);
  if (stale == StaleTemporaries::Remove) RemoveStaleTemporaries(target);
  return std::make_unique<HostOutputFile>(target, CreateTemporary(target));
}

}  // namespace clogstat
