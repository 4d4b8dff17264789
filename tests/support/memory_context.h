#pragma once
// A Context on doubles: files in memory, a clock the test sets, captured
// standard streams and no display.

#include "app/context.h"
#include "platform/memory_file_system.h"
#include "support/captured_streams.h"
#include "support/fixed_clock.h"

namespace clogstat::testing {

struct MemoryContext {
  MemoryFileSystem fileSystem;
  FixedClock clock;
  CapturedStreams streams;
  Context context{{fileSystem, clock, streams, nullptr}};
};

}  // namespace clogstat::testing
