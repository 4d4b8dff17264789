#pragma once
// The local time of day and date.

namespace clogstat {

struct LocalTime {
  int year = 1994;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  int utcOffsetMinutes = 0;  // local time less universal time
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

}  // namespace clogstat
