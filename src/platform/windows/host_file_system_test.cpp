// The host file system on a Windows disk: a fresh folder under the root of
// drive C:, reached with and without a drive mapping.

#include "platform/host_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/windows/wide_text.h"
#include "support/failure_of.h"

namespace clogstat {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;

// Lock wait given to the file systems built here; the last test measures against it, so it also
// sets how long that test takes.
constexpr auto kShortWait = std::chrono::milliseconds(200);

// The roots of a host where no drive is mapped.
DriveRoots UnmappedRoots() {
  // A null value deletes the variable, so a mapping set in the tester's own environment cannot
  // change the results.
  for (wchar_t drive = L'A'; drive <= L'Z'; ++drive)
    SetEnvironmentVariableW((std::wstring(L"CLOGSTAT_DRIVE_") + drive).c_str(), nullptr);
  return DriveRootsFromEnvironment();
}

// Each test gets its own tree, SF\WORK\CALLERS.LOG, removed again afterwards. The process id in
// the folder name keeps two test processes running at once apart.
class WindowsDrives : public ::testing::Test {
 protected:
  WindowsDrives() {
    fs::create_directories(base_ / L"SF" / L"WORK");
    // The unnamed stream closes at the end of the statement, so the three bytes are on disk before
    // a test opens the file.
    std::ofstream(base_ / L"SF" / L"WORK" / L"CALLERS.LOG", std::ios::binary) << "log";
  }
  ~WindowsDrives() override { fs::remove_all(base_); }

  // The test folder as the program names it on the unmapped drive C:.
  std::string Dos(const std::string& rest) const { return "C:\\" + folder_ + "\\" + rest; }
  std::string Host(const std::string& rest) const { return "C:\\" + folder_ + "\\" + rest; }
  std::string Read(const fs::path& path) const {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
  }

  // Declared before base_, which is built from it; members are initialized in this order, before
  // the constructor body creates the tree.
  const std::string folder_ = "clogstat-test-" + std::to_string(GetCurrentProcessId());
  const fs::path base_ = fs::path(L"C:\\") / folder_;
  HostFileSystem host_{UnmappedRoots(), kShortWait};
};

// A drive letter the host does not have.
char MissingDrive() {
  // Bit 0 stands for A:, so D: is bit 3. The search runs down from Z: and yields 0 when every
  // letter from D: up is in use.
  const DWORD drives = GetLogicalDrives();
  for (char drive = 'Z'; drive >= 'D'; --drive)
    if ((drives & (1u << (drive - 'A'))) == 0) return drive;
  return 0;
}

TEST_F(WindowsDrives, AnUnmappedDriveIsTheHostsOwn) {
  const DriveRoots roots = UnmappedRoots();
  EXPECT_EQ(roots['C' - 'A'], "C:\\");
  EXPECT_EQ(roots['Q' - 'A'], "Q:\\");
  // Lower case and forward slashes go in; the spelling stored on disk comes out.
  EXPECT_EQ(host_.Resolve(Dos("sf/work/callers.log")), Host("SF\\WORK\\CALLERS.LOG"));
  // A path without a drive, and a relative one, start at the root of C:.
  EXPECT_EQ(host_.Resolve(folder_ + "\\SF\\WORK\\CALLERS.LOG"), Host("SF\\WORK\\CALLERS.LOG"));
  // NEW.DAT does not exist: a missing last name still resolves, whereas a missing folder before
  // it, as in the next check, is a failure.
  EXPECT_EQ(host_.Resolve("\\" + folder_ + "\\SF\\..\\SF\\NEW.DAT"), Host("SF\\NEW.DAT"));
  EXPECT_EQ(FailureOf([&] { host_.Resolve(Dos("SF\\NONE\\X.DAT")); }), FailureCode::PathNotFound);
  EXPECT_EQ(FailureOf([&] { host_.Resolve(Dos("SF\\WORK\\CALLERS.LOG\\X")); }),
            FailureCode::PathNotFound);
  const char missing = MissingDrive();
  ASSERT_NE(missing, 0);
  EXPECT_EQ(FailureOf([&] { host_.Resolve(std::string{missing} + ":\\SF\\WORK\\CLOGSTAT.CFG"); }),
            FailureCode::DeviceUnavailable);
}

TEST_F(WindowsDrives, AMappedDriveIsItsFolder) {
  const std::wstring variable = L"CLOGSTAT_DRIVE_D";
  ASSERT_TRUE(SetEnvironmentVariableW(variable.c_str(), (base_ / L"SF").wstring().c_str()));
  const DriveRoots roots = DriveRootsFromEnvironment();
  // Cleared as soon as the roots are read, so the mapping lives on only in roots and does not
  // reach later tests.
  SetEnvironmentVariableW(variable.c_str(), nullptr);
  EXPECT_EQ(roots['D' - 'A'], Host("SF"));
  HostFileSystem mapped(roots, kShortWait);
  EXPECT_EQ(mapped.Resolve("D:\\WORK\\CALLERS.LOG"), Host("SF\\WORK\\CALLERS.LOG"));
  // The root of D: is SF, and both ".." steps stop there, so WORK is looked up inside SF.
  EXPECT_EQ(mapped.Resolve("D:\\..\\..\\WORK"), Host("SF\\WORK")) << "never above the root";
}

// Byte 132 of code page 437 is U+00E4.
TEST_F(WindowsDrives, NamesAreDecodedFromCodePage437) {
  // The hex escape ends at R, which is no hex digit, so the name starts with the single byte 0x84.
  // It comes back as the two UTF-8 bytes C3 A4.
  const std::string identity = host_.Resolve(Dos("SF\\\x84RGER.BBS"));
  EXPECT_EQ(identity, Host("SF\\\xc3\xa4RGER.BBS"));
  auto file = host_.OpenOutput(identity);
  file->Write("bytes", 5);
  file->Commit();
  file.reset();
  EXPECT_EQ(Read(base_ / L"SF" / L"\u00e4RGER.BBS"), "bytes");
  // The file now exists, so its stored upper-case spelling is returned; the byte 0x84 is the same
  // in both requests.
  EXPECT_EQ(host_.Resolve(Dos("sf\\\x84rger.bbs")), identity) << "ASCII letters fold";
  EXPECT_EQ(host_.HostPath(Dos("SF\\\x84RGER.BBS")), identity);
}

TEST_F(WindowsDrives, AFileHeldWithoutSharingIsASharingViolation) {
  const std::string identity = host_.Resolve(Dos("SF\\WORK\\CALLERS.LOG"));
  // Share mode 0 refuses every later open that asks to read, even from this same process, until
  // the handle is closed.
  const HANDLE held = CreateFileW(WideFromUtf8(identity).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FailureOf([&] { host_.OpenInput(identity, Links::InsideDrives); }),
            FailureCode::PermissionDenied);
  CloseHandle(held);
  // Eight bytes are asked for and three come back, the length of "log". The unnamed buffer lives
  // until the whole expression ends.
  EXPECT_EQ(
      ReadFully(*host_.OpenInput(identity, Links::InsideDrives), 0, std::string(8, '\0').data(), 8),
      3u);
}

TEST_F(WindowsDrives, OnlyADiskFileIsRead) {
  EXPECT_EQ(
      FailureOf([&] { host_.OpenInput(host_.Resolve(Dos("SF\\WORK")), Links::InsideDrives); }),
      FailureCode::PathFileAccessError);
  // Unlike the folder, NUL can be opened; it is turned down because its handle is not a disk file.
  EXPECT_EQ(
      FailureOf([&] { host_.OpenInput(host_.Resolve(Dos("SF\\WORK\\NUL")), Links::InsideDrives); }),
      FailureCode::PathFileAccessError);
  // Resolve accepts the missing name, so the failure comes from OpenInput.
  EXPECT_EQ(FailureOf([&] {
              host_.OpenInput(host_.Resolve(Dos("SF\\WORK\\NONE.DAT")), Links::InsideDrives);
            }),
            FailureCode::FileNotFound);
}

TEST_F(WindowsDrives, AReplacementIsWholeOrNothing) {
  const std::string identity = host_.Resolve(Dos("SF\\WORK\\CLOGHIST.DAT"));
  std::ofstream(base_ / L"SF" / L"WORK" / L"CLOGHIST.DAT", std::ios::binary) << "old";
  std::ofstream(base_ / L"SF" / L"WORK" / L"CLOGHIST.DAT.clogstat-Ab12yZ") << "stale";
  {
    // Leaving the block without Commit destroys the output, which deletes its temporary file and
    // never touches the target.
    auto dropped = host_.OpenOutput(identity);
    dropped->Write("lost", 4);
  }
  EXPECT_EQ(Read(base_ / L"SF" / L"WORK" / L"CLOGHIST.DAT"), "old");
  // Taken before the next OpenOutput, since stale files are cleared only under the lock. It also
  // creates CLOGSTAT.LCK, which the listing below therefore includes.
  const auto lock = host_.HoldLock(host_.Resolve(Dos("SF\\WORK\\CLOGSTAT.LCK")), {});
  auto file = host_.OpenOutput(identity);
  file->Write("new", 3);
  file->Commit();
  file.reset();
  EXPECT_EQ(Read(base_ / L"SF" / L"WORK" / L"CLOGHIST.DAT"), "new");
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(base_ / L"SF" / L"WORK"))
    names.push_back(entry.path().filename().wstring());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"CALLERS.LOG", L"CLOGHIST.DAT", L"CLOGSTAT.LCK"}))
      << "the stale temporary file goes while the lock is held";
  SetFileAttributesW((base_ / L"SF" / L"WORK" / L"CLOGHIST.DAT").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FailureOf([&] { host_.OpenOutput(identity); }), FailureCode::PathFileAccessError);
  // Made writable again so that no read-only file is left for the fixture's cleanup.
  SetFileAttributesW((base_ / L"SF" / L"WORK" / L"CLOGHIST.DAT").c_str(), FILE_ATTRIBUTE_NORMAL);
  // A device has a name in every folder; it is never replaced.
  EXPECT_EQ(FailureOf([&] { host_.OpenOutput(host_.Resolve(Dos("SF\\WORK\\NUL"))); }),
            FailureCode::PathFileAccessError);
}

TEST_F(WindowsDrives, ASecondRunWaitsForTheLockThenGivesUp) {
  const std::string lockFile = host_.Resolve(Dos("SF\\WORK\\CLOGSTAT.LCK"));
  const auto held = host_.HoldLock(lockFile, {});
  ASSERT_NE(held, nullptr);
  // A second object in the same process is enough for a clash, because Windows ties the lock to
  // the handle and not to the process.
  HostFileSystem other(UnmappedRoots(), kShortWait);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf([&] { other.HoldLock(lockFile, {}); }), FailureCode::PermissionDenied);
  // The deadline is set after start and checked only after a failed try, so giving up takes at
  // least 200 ms. Only this lower bound is tested, as a busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, kShortWait);
}

}  // namespace
}  // namespace clogstat
