// The host file system on real directories: drive C: and D: are fresh
// temporary directories.

#include "platform/host_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "files/file_table.h"
#include "platform/file_system.h"
#include "support/failure_of.h"

namespace clogstat {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;

class HostDrives : public ::testing::Test {
 protected:
  ~HostDrives() override { fs::remove_all(base_); }

  static fs::path MakeDrives() {
    char pattern[] = "/tmp/clogstat-drives-XXXXXX";
    const fs::path base = mkdtemp(pattern);
    fs::create_directories(base / "c" / "SF" / "Work");
    fs::create_directories(base / "d" / "bbs");
    return base;
  }

  DriveRoots Roots() const {
    DriveRoots roots;
    roots['C' - 'A'] = (base_ / "c").string();
    roots['D' - 'A'] = (base_ / "d").string() + "/";
    return roots;
  }
  std::string Host(const std::string& relative) const { return (base_ / relative).string(); }
  void Put(const std::string& relative, const std::string& bytes) const {
    std::ofstream(base_ / relative, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) const {
    std::ostringstream bytes;
    bytes << std::ifstream(base_ / relative, std::ios::binary).rdbuf();
    return bytes.str();
  }
  // Every name under the drives, to see that no temporary file is left.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(base_))
      names.push_back(fs::relative(entry.path(), base_).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The folders every test starts with, and the files given, as Names() lists them.
  static std::vector<std::string> NamesWith(std::vector<std::string> files) {
    files.insert(files.end(), {"c", "c/SF", "c/SF/Work", "d", "d/bbs"});
    std::sort(files.begin(), files.end());
    return files;
  }
  void Replace(const std::string& path, const std::string& bytes) {
    auto file = fileSystem.OpenOutput(fileSystem.Resolve(path));
    file->Write(bytes.data(), bytes.size());
    file->Commit();
  }

  const fs::path base_ = MakeDrives();

 public:
  HostFileSystem fileSystem{Roots()};
};

TEST_F(HostDrives, PathsResolveToHostFiles) {
  Put("c/SF/Work/Callers.Log", "log");
  Put("c/SF/Work/a.txt", "lower");
  Put("c/SF/Work/A.TXT", "upper");
  const struct {
    const char* path;
    const char* host;
  } cases[] = {
      {"C:\\SF\\WORK\\CALLERS.LOG", "c/SF/Work/Callers.Log"},
      {"c:/sf/work/callers.log", "c/SF/Work/Callers.Log"},
      {"\\..\\..\\SF\\.\\WORK\\\\CALLERS.LOG", "c/SF/Work/Callers.Log"},
      {"C:\\SF\\WORK\\a.txt", "c/SF/Work/a.txt"},
      {"C:\\SF\\WORK\\A.TXT", "c/SF/Work/A.TXT"},
      {"C:\\SF\\WORK\\a.TXT", "c/SF/Work/A.TXT"},  // the first in byte order
      {"C:\\SF\\WORK\\CLOGHIST.DAT", "c/SF/Work/CLOGHIST.DAT"},
      {"C:\\SF\\WORK\\", "c/SF/Work"},
      {"C:", "c"},
      {"d:\\BBS\\BULLET8.BBS", "d/bbs/BULLET8.BBS"},
  };
  for (const auto& c : cases) EXPECT_EQ(fileSystem.Resolve(c.path), Host(c.host)) << c.path;
}

TEST_F(HostDrives, PathsThatNameNoFile) {
  Put("c/SF/Work/Callers.Log", "log");
  const struct {
    std::string path;
    FailureCode failure;
  } cases[] = {
      {"E:\\X", FailureCode::DeviceUnavailable},
      {"C:\\NONE\\X", FailureCode::PathNotFound},
      {"C:\\SF\\WORK\\CALLERS.LOG\\X", FailureCode::PathNotFound},
      {"C:\\SF\\WO*K\\X", FailureCode::BadFileName},
      {"C:\\" + std::string(300, 'n'), FailureCode::BadFileName},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailureOf([&] { fileSystem.Resolve(c.path); }), c.failure) << c.path;
  EXPECT_EQ(FailureOf([&] { fileSystem.OpenInput(Host("c/SF/Work/NONE"), Links::InsideDrives); }),
            FailureCode::FileNotFound);
  EXPECT_EQ(FailureOf([&] { fileSystem.OpenInput(Host("c/SF"), Links::InsideDrives); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { fileSystem.OpenOutput(Host("c/SF")); }),
            FailureCode::PathFileAccessError);
}

// What a diagnostic shows for a path: found directories as the host spells
// them, the rest as the program does; nothing raised on the way.
TEST_F(HostDrives, HostPathsAlsoOfPathsThatNameNothing) {
  Put("c/SF/Work/Callers.Log", "log");
  const struct {
    std::string path;
    std::string host;  // below the drives; empty for none
  } cases[] = {
      {"c:\\sf\\work\\callers.log", "c/SF/Work/Callers.Log"},
      {"C:\\SF\\WORK\\CLOGHIST.DAT", "c/SF/Work/CLOGHIST.DAT"},
      {"C:\\sf\\DISPLAY\\NEW\\BULLET8.BBS", "c/SF/DISPLAY/NEW/BULLET8.BBS"},
      {"C:\\SF\\WORK\\CALLERS.LOG\\X", "c/SF/Work/Callers.Log/X"},
      {"C:\\SF\\WO*K\\X", "c/SF/WO*K/X"},
      {"D:\\BBS\\X\\..\\NEW", "d/bbs/NEW"},
      {"C:", "c"},
      {"E:\\X", ""},
  };
  // The same once the directories on the way have been resolved.
  for (const bool resolved : {false, true}) {
    for (const auto& c : cases)
      EXPECT_EQ(fileSystem.HostPath(c.path), c.host.empty() ? "" : Host(c.host))
          << c.path << (resolved ? " after resolving" : "");
    fileSystem.Resolve("C:\\SF\\WORK\\CALLERS.LOG");
  }
}

TEST_F(HostDrives, FieldsAreReadAcrossManyBlocks) {
  std::string log;
  for (int i = 0; i < 40000; ++i) log += "Caller #" + std::to_string(i) + "\r\n";
  Put("c/SF/Work/CALLERS.LOG", log);
  FileTable files(fileSystem);
  files.OpenForRead(1, "C:\\SF\\WORK\\CALLERS.LOG");
  for (int i = 0; i < 40000; ++i) ASSERT_EQ(files.ReadTextField(1), "Caller #" + std::to_string(i));
  EXPECT_EQ(FailureOf([&] { files.ReadTextField(1); }), FailureCode::InputPastEndOfFile);
}

TEST_F(HostDrives, ACommittedFileReplacesTheOldOneWhole) {
  Put("d/bbs/BULLET8.BBS", "old bulletin, longer than the new one");
  fs::permissions(Host("d/bbs/BULLET8.BBS"), fs::perms(0640));
  FileTable files(fileSystem);
  files.OpenForRead(1, "D:\\BBS\\BULLET8.BBS");
  Replace("D:\\BBS\\BULLET8.BBS", "new");
  EXPECT_EQ(Get("d/bbs/BULLET8.BBS"), "new");
  EXPECT_EQ(fs::status(Host("d/bbs/BULLET8.BBS")).permissions(), fs::perms(0640));
  EXPECT_EQ(files.ReadTextField(1), "old bulletin");  // an open reader keeps the old file
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "c/SF", "c/SF/Work", "d", "d/bbs",
                                               "d/bbs/BULLET8.BBS"}));
}

TEST_F(HostDrives, AnUncommittedFileLeavesNothingBehind) {
  Put("d/bbs/BULLET8.BBS", "old");
  {
    auto file = fileSystem.OpenOutput(fileSystem.Resolve("D:\\BBS\\BULLET8.BBS"));
    file->Write("new", 3);
    // The temporary file beside the target, of its name and a random tag.
    const std::vector<std::string> names = Names();
    const auto temporary = std::find_if(names.begin(), names.end(), [](const std::string& name) {
      return name.starts_with("d/bbs/BULLET8.BBS.clogstat-");
    });
    ASSERT_NE(temporary, names.end());
    EXPECT_TRUE(IsTemporaryName(*temporary)) << *temporary;
    EXPECT_EQ(names, NamesWith({"d/bbs/BULLET8.BBS", *temporary}));
  }
  EXPECT_EQ(Get("d/bbs/BULLET8.BBS"), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "c/SF", "c/SF/Work", "d", "d/bbs",
                                               "d/bbs/BULLET8.BBS"}));
}

// The inode and the modification time, which a replacement changes.
struct FileMark {
  ino_t inode;
  timespec modified;
  bool operator==(const FileMark& other) const {
    return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileMark MarkOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return {status.st_ino, status.st_mtim};
}

// A file dated long ago, so that a replacement shows in its time.
void PutOld(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A file whose bytes would not change is left as it is; any other byte,
// one more or one fewer, replaces it. In pieces or whole, as the writer
// hands them over.
TEST_F(HostDrives, AFileIsReplacedOnlyWhenItsBytesChange) {
  const std::string old = "a bulletin\r\nof two lines\r\n";
  const struct {
    std::vector<std::string> pieces;
    bool kept;
  } cases[] = {
      {{old}, true},
      {{"a bul", "letin\r\nof two", " lines\r\n"}, true},
      {{"a bulletin\r\nof two lines\r\n."}, false},
      {{old, "."}, false},
      {{"a bulletin\r\nof two lines\r"}, false},
      {{"a bulletin\r\nof two lines\n\n"}, false},
      {{"A bulletin\r\nof two lines\r\n"}, false},
      {{}, false},
  };
  const std::string path = Host("d/bbs/BULLET8.BBS");
  for (const auto& c : cases) {
    PutOld(path, old);
    const FileMark before = MarkOf(path);
    auto file = fileSystem.OpenOutput(fileSystem.Resolve("D:\\BBS\\BULLET8.BBS"));
    std::string bytes;
    for (const std::string& piece : c.pieces) {
      file->Write(piece.data(), piece.size());
      bytes += piece;
    }
    file->Commit();
    EXPECT_EQ(Get("d/bbs/BULLET8.BBS"), bytes);
    EXPECT_EQ(MarkOf(path) == before, c.kept) << bytes;
    EXPECT_EQ(Names(), NamesWith({"d/bbs/BULLET8.BBS"})) << bytes;
  }
  PutOld(path, "");  // no byte against no byte
  const FileMark empty = MarkOf(path);
  fileSystem.OpenOutput(path)->Commit();
  EXPECT_EQ(MarkOf(path), empty);
}

// Under the lock an unchanged file's stale temporary files still go; a file
// that a link names is compared through the link, which stays.
TEST_F(HostDrives, AnUnchangedFileStillLosesItsStaleTemporaries) {
  PutOld(Host("d/bbs/real.bbs"), "same");
  fs::create_symlink("real.bbs", base_ / "d/bbs/BULLET8.BBS");
  Put("d/bbs/real.bbs.clogstat-Ab12Zz", "stray");
  const FileMark before = MarkOf(Host("d/bbs/real.bbs"));
  const auto lock = fileSystem.HoldLock(fileSystem.Resolve("C:\\SF\\WORK\\CLOGSTAT.LCK"), {});
  ASSERT_NE(lock, nullptr);
  Replace("D:\\BBS\\BULLET8.BBS", "same");
  EXPECT_EQ(MarkOf(Host("d/bbs/real.bbs")), before);
  EXPECT_TRUE(fs::is_symlink(base_ / "d/bbs/BULLET8.BBS"));
  EXPECT_EQ(Get("d/bbs/real.bbs"), "same");
  EXPECT_FALSE(fs::exists(Host("d/bbs/real.bbs.clogstat-Ab12Zz")));
}

// What cannot be compared is replaced as before, or refused as before: a
// file that may be written but not read, and a FIFO, which is never read.
TEST_F(HostDrives, AFileThatCannotBeComparedIsHandledAsBefore) {
  const std::string path = Host("c/SF/Work/CLOGHIST.DAT");
  PutOld(path, " 41 \r\n");
  fs::permissions(path, fs::perms(0200));
  const FileMark before = MarkOf(path);
  const bool asRoot = geteuid() == 0;
  // Root reads any file: the check runs with the file system rights of the
  // file's owner, another user.
  const uid_t nobody = 65534;
  if (asRoot) {
    ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    fs::permissions(base_, fs::perms(0755));
    fs::permissions(Host("c/SF/Work"), fs::perms::all);
    setfsgid(nobody);
    setfsuid(nobody);
  }
  const auto failure = FailureOf([&] { Replace("C:\\SF\\WORK\\CLOGHIST.DAT", " 41 \r\n"); });
  if (asRoot) {
    setfsuid(0);
    setfsgid(0);
  }
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_NE(MarkOf(path), before);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0200));
  fs::permissions(path, fs::perms(0600));
  EXPECT_EQ(Get("c/SF/Work/CLOGHIST.DAT"), " 41 \r\n");

  ASSERT_EQ(mkfifo(Host("d/bbs/BULLET8.BBS").c_str(), 0644), 0);
  EXPECT_EQ(FailureOf([&] { fileSystem.OpenOutput(Host("d/bbs/BULLET8.BBS")); }),
            FailureCode::PathFileAccessError);
  EXPECT_TRUE(fs::is_fifo(Host("d/bbs/BULLET8.BBS")));
}

// Temporary files that a killed run left are another run's business until
// the run lock says no other run is writing; then only those of the target's
// name go, those of another target of the folder when it is written. A link planted at a temporary
// name never receives the bytes.
TEST_F(HostDrives, StaleTemporaryFilesGoOnlyUnderTheLock) {
  const std::vector<std::string> stale = {"d/bbs/BULLET8.BBS.clogstat-Ab12Zz",
                                          "d/bbs/BULLET8.BBS.clogstat-000000"};
  const std::vector<std::string> kept = {"d/bbs/BULLET8.CLR.clogstat-Ab12Zz",
                                         "d/bbs/BULLET8.BBS.clogstat-tmp",
                                         "d/bbs/BULLET8.BBS.clogstat-Ab12Zz.bak"};
  for (const auto& name : stale) Put(name, "stray");
  for (const auto& name : kept) Put(name, "not ours");
  fs::create_symlink(Host("c/outside"), base_ / "d/bbs/BULLET8.BBS.clogstat-link00");
  Replace("D:\\BBS\\BULLET8.BBS", "first");
  // The stale ones stay while no lock is held; the link is not followed.
  std::vector<std::string> before = {"d/bbs/BULLET8.BBS", "d/bbs/BULLET8.BBS.clogstat-link00"};
  before.insert(before.end(), stale.begin(), stale.end());
  before.insert(before.end(), kept.begin(), kept.end());
  EXPECT_EQ(Names(), NamesWith(before));
  {
    const auto lock = fileSystem.HoldLock(fileSystem.Resolve("C:\\SF\\WORK\\CLOGSTAT.LCK"), {});
    ASSERT_NE(lock, nullptr);
    Replace("D:\\BBS\\BULLET8.BBS", "second");
    EXPECT_TRUE(fs::exists(Host(kept.front())));  // another target's, until it is written
    Replace("D:\\BBS\\BULLET8.CLR", "colour");
  }
  EXPECT_EQ(Get("d/bbs/BULLET8.BBS"), "second");
  EXPECT_FALSE(fs::exists(Host("c/outside")));
  std::vector<std::string> names = {"c", "c/SF",  "c/SF/Work",         "c/SF/Work/CLOGSTAT.LCK",
                                    "d", "d/bbs", "d/bbs/BULLET8.BBS", "d/bbs/BULLET8.CLR"};
  names.insert(names.end(), kept.begin() + 1, kept.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Names(), names);
}

// A folder whose listing takes many reads loses every stale temporary file,
// wherever the host lists it.
TEST_F(HostDrives, StaleTemporaryFilesGoFromALongListing) {
  std::vector<std::string> stale;
  for (int i = 0; i < 40; ++i) {
    stale.push_back("d/bbs/BULLET8.BBS.clogstat-Ab12" + std::to_string(10 + i));
    Put(stale.back(), "stray");
  }
  const std::string filler(60, 'n');
  for (int i = 0; i < 1500; ++i) Put("d/bbs/" + filler + std::to_string(i), "");
  const auto lock = fileSystem.HoldLock(fileSystem.Resolve("C:\\SF\\WORK\\CLOGSTAT.LCK"), {});
  ASSERT_NE(lock, nullptr);
  Replace("D:\\BBS\\BULLET8.BBS", "first");
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(Host(name))) << name;
}

// A second hold waits, saying so once, then gives up with "Permission
// denied" and its cause; a lock file that cannot be made stops as well.
TEST_F(HostDrives, TheRunLockIsHeldByOneAtATime) {
  HostFileSystem quick(Roots(), std::chrono::milliseconds(200));
  const std::string path = quick.Resolve("C:\\SF\\WORK\\CLOGSTAT.LCK");
  {
    const auto first = quick.HoldLock(path, {});
    ASSERT_NE(first, nullptr);
    const auto started = std::chrono::steady_clock::now();
    int waits = 0;
    try {
      quick.HoldLock(path, [&] { ++waits; });
      ADD_FAILURE() << "a second hold of the lock";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), FailureCode::PermissionDenied);
      EXPECT_EQ(failure.cause(), "another run holds the lock and did not end within the wait");
    }
    EXPECT_EQ(waits, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
  }
  EXPECT_NE(quick.HoldLock(path, {}), nullptr);  // released with the first hold
  EXPECT_EQ(Get("c/SF/Work/CLOGSTAT.LCK"), "");
  EXPECT_EQ(FailureOf([&] { quick.HoldLock(Host("c/NONE/CLOGSTAT.LCK"), {}); }),
            FailureCode::PermissionDenied);
}

TEST_F(HostDrives, ALinkedTargetIsFollowed) {
  Put("d/bbs/real.bbs", "old");
  fs::create_symlink("real.bbs", base_ / "d/bbs/BULLET8.BBS");
  Replace("D:\\BBS\\BULLET8.BBS", "new");
  EXPECT_TRUE(fs::is_symlink(base_ / "d/bbs/BULLET8.BBS"));
  EXPECT_EQ(Get("d/bbs/real.bbs"), "new");
}

TEST_F(HostDrives, AReadOnlyFileIsNotReplaced) {
  Put("c/SF/Work/CLOGSTAT.CFG", "old");
  fs::permissions(Host("c/SF/Work/CLOGSTAT.CFG"), fs::perms(0444));
  const std::string identity = fileSystem.Resolve("C:\\SF\\WORK\\CLOGSTAT.CFG");
  EXPECT_EQ(FailureOf([&] { fileSystem.OpenOutput(identity); }), FailureCode::PathFileAccessError);
  EXPECT_EQ(Get("c/SF/Work/CLOGSTAT.CFG"), "old");
  EXPECT_EQ(Names(), NamesWith({"c/SF/Work/CLOGSTAT.CFG"}));
}

// A write the host refuses (here: past the file size limit, EFBIG) drops the
// temporary file and leaves the old one.
TEST_F(HostDrives, AFailedWriteLeavesTheOldFile) {
  Put("c/SF/Work/CLOGHIST.DAT", " 41 \r\n");
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  FileTable files(fileSystem);
  files.OpenForWrite(1, "C:\\SF\\WORK\\CLOGHIST.DAT");
  files.WriteText(1, std::string(5000, '9'), LineEnd::End);
  const auto failure = FailureOf([&] { files.CloseAllFiles(); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(failure, FailureCode::DiskFull);
  EXPECT_EQ(Get("c/SF/Work/CLOGHIST.DAT"), " 41 \r\n");
  EXPECT_EQ(Names(), NamesWith({"c/SF/Work/CLOGHIST.DAT"}));
}

TEST_F(HostDrives, TwoSpellingsOfOneFileAreOneFile) {
  Put("c/SF/Work/CLOGSTAT.CFG", "old");
  FileTable files(fileSystem);
  files.OpenForRead(1, "C:\\SF\\WORK\\CLOGSTAT.CFG");
  EXPECT_EQ(FailureOf([&] { files.OpenForWrite(2, "c:/Sf/wOrK/clogstat.cfg"); }),
            FailureCode::FileAlreadyOpen);
}

TEST(DriveRoots, ComeFromTheEnvironment) {
  const std::string working = fs::current_path().string();
  setenv("CLOGSTAT_DRIVE_C", "", 1);
  setenv("CLOGSTAT_DRIVE_D", "/srv/bbs/", 1);
  setenv("CLOGSTAT_DRIVE_E", "relative", 1);
  unsetenv("CLOGSTAT_DRIVE_F");
  const DriveRoots roots = DriveRootsFromEnvironment();
  for (const char* name : {"CLOGSTAT_DRIVE_C", "CLOGSTAT_DRIVE_D", "CLOGSTAT_DRIVE_E"})
    unsetenv(name);
  EXPECT_EQ(roots['C' - 'A'], working);
  EXPECT_EQ(roots['D' - 'A'], "/srv/bbs");
  EXPECT_EQ(roots['E' - 'A'], working + "/relative");
  EXPECT_EQ(roots['F' - 'A'], "");
}

}  // namespace
}  // namespace clogstat
