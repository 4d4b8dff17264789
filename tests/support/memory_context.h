#pragma once
// A Context on doubles: files in memory, a clock the test sets, captured
// standard streams and no display.

#include "run/context.h"
#include "support/captured_streams.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace clogstat::testing {

struct MemoryContext {
  MemoryFileSystem fileSystem;
  FaultyFileSystem faults{fileSystem};  // what the context reaches the files through
  FixedClock clock;
  CapturedStreams streams;
  Context context{{faults, clock, streams, nullptr}};
};

}  // namespace clogstat::testing
