// Ends by the host, each in a child process that installs the handlers and
// then meets the signal or the lack of memory.

#include "platform/host_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_files.h"
#include "platform/posix/terminal_notes.h"
#include "platform/terminal_renderer.h"
#include "text/failure.h"

namespace clogstat {
namespace {

namespace fs = std::filesystem;

class HostSignals : public ::testing::Test {
 protected:
  HostSignals() {
    char pattern[] = "/tmp/clogstat-signals-XXXXXX";
    directory_ = mkdtemp(pattern);
    std::ofstream(directory_ / "CLOGHIST.DAT") << "old";
  }
  ~HostSignals() override { fs::remove_all(directory_); }

  std::string Target() const { return (directory_ / "CLOGHIST.DAT").string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Bytes(const std::string& name) const {
    std::ostringstream bytes;
    bytes << std::ifstream(directory_ / name, std::ios::binary).rdbuf();
    return bytes.str();
  }
  // Standard output of the child goes to a file of the directory.
  void OutputToFile() const {
    const int fd = open((directory_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }

  fs::path directory_;
};

// A signal in the middle of a write: the temporary file goes, the old file
// stays, and the terminal that was drawn on is left sane.
TEST_F(HostSignals, EndingSignalsRemoveTheTemporaryFileAndRestoreTheTerminal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          OutputToFile();
          InstallSignalHandlers();
          NoteTerminalDrawn(true);
          auto file = OpenHostOutput(WayFromHostRoot(Target()), StaleTemporaries::Keep);
          file->Write("new", 3);
          std::raise(signal);
          std::_Exit(99);
        },
        ::testing::ExitedWithCode(128 + signal), "")
        << signal;
    EXPECT_EQ(Names(), (std::vector<std::string>{"CLOGHIST.DAT", "stdout"})) << signal;
    EXPECT_EQ(Bytes("CLOGHIST.DAT"), "old");
    EXPECT_EQ(Bytes("stdout"), kTerminalRestore);
  }
}

// After the commit the temporary name is the target's: nothing is removed.
// A terminal nobody drew on gets no bytes.
TEST_F(HostSignals, ACommittedFileStays) {
  EXPECT_EXIT(
      {
        OutputToFile();
        InstallSignalHandlers();
        auto file = OpenHostOutput(WayFromHostRoot(Target()), StaleTemporaries::Keep);
        file->Write("new", 3);
        file->Commit();
        std::raise(SIGTERM);
        std::_Exit(99);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"CLOGHIST.DAT", "stdout"}));
  EXPECT_EQ(Bytes("CLOGHIST.DAT"), "new");
  EXPECT_EQ(Bytes("stdout"), "");
}

// nohup: a hangup that was ignored at the start stays ignored.
TEST_F(HostSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        InstallSignalHandlers();
        std::raise(SIGHUP);
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(7), "");
}

// Past the file-size limit a write fails as on a full disk; no SIGXFSZ.
void WritePastTheSizeLimit(const std::string& target) {
  InstallSignalHandlers();
  const rlimit limit{512, 512};
  setrlimit(RLIMIT_FSIZE, &limit);
  auto file = OpenHostOutput(WayFromHostRoot(target), StaleTemporaries::Keep);
  try {
    file->Write(std::string(4096, 'x').data(), 4096);
  } catch (const RunFailure& failure) {
    std::_Exit(static_cast<int>(failure.code()));
  }
  std::_Exit(99);
}

TEST_F(HostSignals, AFileSizeLimitFailsTheWrite) {
  const int diskFull = static_cast<int>(FailureCode::DiskFull);
  EXPECT_EXIT(WritePastTheSizeLimit(Target()), ::testing::ExitedWithCode(diskFull), "");
}

void (*volatile lackOfMemory)() = [] { throw std::bad_alloc(); };

// Out of memory where no exception may pass ends the program at once: the
// temporary file is removed, one line says why, status 1.
TEST_F(HostSignals, OutOfMemoryEndsWithOneLineAndStatusOne) {
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        auto file = OpenHostOutput(WayFromHostRoot(Target()), StaleTemporaries::Keep);
        [&]() noexcept { lackOfMemory(); }();
      },
      ::testing::ExitedWithCode(1), "^clogstat: Out of memory\n$");
  EXPECT_EQ(Names(), std::vector<std::string>{"CLOGHIST.DAT"});
}

}  // namespace
}  // namespace clogstat
