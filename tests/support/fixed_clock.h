#pragma once
// A clock that shows the time a test sets.

#include "platform/clock.h"

namespace clogstat::testing {

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime shown = {1996, 3, 15, 23, 59, 59, 49}) : time(shown) {}
  LocalTime Now() override { return time; }
  LocalTime time;
};

}  // namespace clogstat::testing
