#include <ctime>

#include "platform/host_platform.h"

namespace clogstat {
namespace {

// The clock panel asks for the time for every record of the log, so a
// reading must cost next to nothing: the coarse clock is a memory read (its
// few milliseconds of resolution are far below the hundredths shown), and
// the local date and time are worked out once a second.
class SystemClock : public Clock {
 public:
  LocalTime Now() override {
    timespec now{};
    clock_gettime(kClock, &now);
    if (now.tv_sec != second_) {
      std::tm local{};
      localtime_r(&now.tv_sec, &local);
      time_ = {local.tm_year + 1900,
               local.tm_mon + 1,
               local.tm_mday,
               local.tm_hour,
               local.tm_min,
               local.tm_sec,
               0};
      second_ = now.tv_sec;
    }
    LocalTime time = time_;
    time.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return time;
  }

 private:
#ifdef CLOCK_REALTIME_COARSE
  static constexpr clockid_t kClock = CLOCK_REALTIME_COARSE;
#else
  static constexpr clockid_t kClock = CLOCK_REALTIME;
#endif
  std::time_t second_ = -1;
  LocalTime time_;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace clogstat
