// The host's clock and standard streams, as a run meets them: the local time
// in the host's time zone, and the stop report and warnings on their own
// streams.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host_platform.h"

namespace clogstat {
namespace {

// The clock answers the local time of the zone the host names (TZ), with
// hundredths, and moves on.
TEST(SystemClock, GivesTheLocalTimeOfTheHostsZone) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  for (const char* zone : {"UTC0", "XST-10"}) {  // UTC, and ten hours east of it
    setenv("TZ", zone, 1);
    tzset();
    const std::time_t now = std::time(nullptr);
    const LocalTime local = MakeSystemClock()->Now();
    std::tm expected{};
    localtime_r(&now, &expected);
    EXPECT_EQ(local.year, expected.tm_year + 1900) << zone;
    EXPECT_EQ(local.month, expected.tm_mon + 1) << zone;
    EXPECT_EQ(local.day, expected.tm_mday) << zone;
    EXPECT_EQ(local.hour, expected.tm_hour) << zone;
    EXPECT_GE(local.hundredths, 0);
    EXPECT_LE(local.hundredths, 99);
  }
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// Standard output and error, each put in a file while the streams write.
class Redirected {
 public:
  explicit Redirected(int descriptor) : descriptor_(descriptor), saved_(dup(descriptor)) {
    char name[] = "/tmp/clogstat-stream-XXXXXX";
    const int file = mkstemp(name);
    path_ = name;
    std::fflush(nullptr);
    dup2(file, descriptor_);
    close(file);
  }
  ~Redirected() {
    Restore();
    std::remove(path_.c_str());
  }
  Redirected(const Redirected&) = delete;
  Redirected& operator=(const Redirected&) = delete;

  std::string Bytes() {
    Restore();
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, descriptor_);
    close(saved_);
    saved_ = -1;
  }
  int descriptor_;
  int saved_;
  std::string path_;
};

TEST(StandardStreams, ReportOnOutputWarningsOnErrorNoPauseWithoutATerminal) {
  Redirected output(STDOUT_FILENO);
  Redirected errors(STDERR_FILENO);
  const auto streams = MakeStandardStreams();
  streams->WriteOutput("\r\nDisk full in line");
  streams->WriteWarning("clogstat: a warning");
  EXPECT_FALSE(streams->Interactive());  // standard output is a file
  EXPECT_EQ(output.Bytes(), "\r\nDisk full in line");
  EXPECT_EQ(errors.Bytes(), "clogstat: a warning\n");
}

}  // namespace
}  // namespace clogstat
