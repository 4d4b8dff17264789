#include <windows.h>

#include <cstdint>

#include "platform/host_platform.h"

namespace clogstat {
namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;  // of a FILETIME
constexpr std::uint64_t kTicksPerHundredth = 100'000;

// Local less universal time, in whole minutes (0 when either is unknown).
int OffsetMinutes(const SYSTEMTIME& universal, const SYSTEMTIME& local) {
  FILETIME u;
  FILETIME l;
  if (!SystemTimeToFileTime(&universal, &u) || !SystemTimeToFileTime(&local, &l)) return 0;
  const auto ticks = [](const FILETIME& t) {
    return static_cast<long long>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                  t.dwLowDateTime);
  };
  constexpr long long kTicksPerMinute = 60LL * kTicksPerSecond;
  const long long difference = ticks(l) - ticks(u);
  return static_cast<int>((difference + (difference < 0 ? -kTicksPerMinute : kTicksPerMinute) / 2) /
                          kTicksPerMinute);
}

// The resume search asks for the time once per record, so the clock reads
// the system time (a memory read) and turns it into local time only when
// the second changes.
class SystemClock : public Clock {
 public:
  LocalTime Now() override {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    if (ticks / kTicksPerSecond != second_) Split(now, ticks / kTicksPerSecond);
    LocalTime time = local_;
    time.hundredths = static_cast<int>(ticks % kTicksPerSecond / kTicksPerHundredth);
    return time;
  }

 private:
  void Split(const FILETIME& now, std::uint64_t second) {
    SYSTEMTIME universal{};
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(&now, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
      GetLocalTime(&local);
    second_ = second;
    local_ = {local.wYear,   local.wMonth,  local.wDay, local.wHour,
              local.wMinute, local.wSecond, 0,          OffsetMinutes(universal, local)};
  }

  std::uint64_t second_ = 0;
  LocalTime local_;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace clogstat
