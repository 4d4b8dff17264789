// Operations that fail on the host raise the failure its error maps to.

#include "platform/host_errors.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/host_files.h"
#include "support/failure_of.h"

namespace clogstat {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;

// Lowers a resource limit while it lives.
class Limit {
 public:
  // Lowers only the soft limit. The hard one stays as it was, because an unprivileged process
  // could not raise it again in the destructor.
  Limit(int resource, rlim_t value) : resource_(resource) {
    getrlimit(resource_, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = value;
    setrlimit(resource_, &lowered);
  }
  ~Limit() { setrlimit(resource_, &saved_); }
  // A copy would lift the limit as soon as it was destroyed, while the first object still lives.
  Limit(const Limit&) = delete;
  Limit& operator=(const Limit&) = delete;

 private:
  int resource_;
  rlimit saved_;
};

TEST(HostErrors, RealFailuresMapOntoTheFailureTable) {
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
  char pattern[] = "/tmp/clogstat-errors-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  std::ofstream(dir / "file") << "bytes";
  const std::string file = (dir / "file").string();
  // The lambdas capture dir and file by reference and run only in the loop below, within the same
  // scope.
  const struct {
    const char* what;
    std::function<void()> operation;
    FailureCode failure;
  } cases[] = {
      {"a missing file", [&] { OpenHostInput(WayFromHostRoot((dir / "none").string())); },
       FailureCode::FileNotFound},
      {"a file on the way", [&] { OpenHostInput(WayFromHostRoot(file + "/x")); },
       FailureCode::PathNotFound},
      {"a directory to read", [&] { OpenHostInput(WayFromHostRoot(dir.string())); },
       FailureCode::PathFileAccessError},
      {"a directory to replace",
       [&] { OpenHostOutput(WayFromHostRoot(dir.string()), StaleTemporaries::Keep); },
       FailureCode::PathFileAccessError},
      {"a name too long",
       [&] { OpenHostInput(WayFromHostRoot((dir / std::string(300, 'n')).string())); },
       FailureCode::BadFileName},
      {"no free handle",
       [&] {
         // A new descriptor must be numbered below 3, and 0 to 2 normally belong to the standard
         // streams, so the open finds none. The destructor restores the limit even when the open
         // throws.
         const Limit handles(RLIMIT_NOFILE, 3);
         OpenHostInput(WayFromHostRoot(file));
       },
       FailureCode::TooManyFiles},
      {"past the file size limit",
       [&] {
         // The signal's default action would end the process; when it is ignored, the write fails
         // with EFBIG instead.
         const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
         const Limit size(RLIMIT_FSIZE, 1);
         auto output = OpenHostOutput(WayFromHostRoot(file), StaleTemporaries::Keep);
         const std::string bytes(100, 'x');
         // One byte of the hundred fits under the limit. No Commit follows, so the failure has to
         // come out of Write itself.
         output->Write(bytes.data(), bytes.size());
         std::signal(SIGXFSZ, oldHandler);
       },
       FailureCode::DiskFull},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureOf(c.operation), c.failure) << c.what;
  EXPECT_EQ(HostErrorFailure(EINVAL), FailureCode::DeviceIoError);  // any other error
  // EXPECT_EQ does not end the test on a mismatch, so the directory is removed after a wrong
  // mapping as well.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace clogstat
