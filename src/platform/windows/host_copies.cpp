/*
 * Turns a path into a string that is equal for two paths reaching the same file. An existing file
 * or folder is named by its volume serial number and file index, so a hard link or another
 * spelling gives the same text. A file still to be created has neither, so its folder's identity
 * stands in, followed by the upper-cased name.
 */
#include "platform/host_copies.h"

#include <windows.h>

#include <cwctype>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_errors.h"
#include "text/failure.h"

namespace clogstat {
namespace {

// The volume and file index of an existing file or folder; none when it
// does not exist.
bool VolumeAndIndex(const std::wstring& path, std::string& identity) {
  // Zero access asks for attributes only, so a file held open without sharing can still be
  // identified; a folder opens only with the backup flag.
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return false;
    if (error == ERROR_PATH_NOT_FOUND) Raise(FailureCode::PathNotFound);
    RaiseWindowsError(error);
  }
  BY_HANDLE_FILE_INFORMATION information;
  const BOOL known = GetFileInformationByHandle(handle, &information);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!known) RaiseWindowsError(error);
  identity = std::to_string(information.dwVolumeSerialNumber) + ":" +
             std::to_string((static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
                            information.nFileIndexLow);
  return true;
}

}  // namespace

// Windows compares names without regard to letter case.
std::string HostFileIdentity(const std::string& hostPath) {
  const std::wstring path = WideFromUtf8(hostPath);
  std::string identity;
  if (VolumeAndIndex(path, identity)) return identity;
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
  if (!VolumeAndIndex(folder, identity)) Raise(FailureCode::PathNotFound);
  // Without a separator, npos + 1 wraps to 0 and the whole path is the name.
  std::wstring name = path.substr(slash + 1);
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  return identity + "/" + Utf8FromWide(name);
}

}  // namespace clogstat
