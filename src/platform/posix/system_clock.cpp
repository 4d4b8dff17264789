#include <time.h>

#include "platform/host_platform.h"

namespace clogstat {
namespace {

// The resume search asks for the time once per record, so the clock reads
// the kernel's coarse time (a few nanoseconds, a few milliseconds fine) where
// the host has one, and breaks it into local time only when the second
// changes. A host without it answers from the precise clock.
#ifdef CLOCK_REALTIME_COARSE
constexpr clockid_t kCoarseClock = CLOCK_REALTIME_COARSE;
#else
constexpr clockid_t kCoarseClock = CLOCK_REALTIME;
#endif

class SystemClock : public Clock {
 public:
  LocalTime Now() override {
    timespec now{};
    if (clock_gettime(kCoarseClock, &now) != 0) clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != second_) Split(now.tv_sec);
    LocalTime time = local_;
    time.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return time;
  }

 private:
  void Split(time_t second) {
    tm local{};
    localtime_r(&second, &local);
    second_ = second;
    local_ = {local.tm_year + 1900,
              local.tm_mon + 1,
              local.tm_mday,
              local.tm_hour,
              local.tm_min,
              local.tm_sec,
              0,
              static_cast<int>(local.tm_gmtoff / 60)};
  }

  time_t second_ = -1;
  LocalTime local_;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace clogstat
