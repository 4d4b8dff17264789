#pragma once
// Host error numbers (errno) as the program's failures. One table for the
// real file system and for its in-memory twin, so a failure injected in a
// test raises what the host would.

#include "text/failure.h"

namespace clogstat {

// The failure of a host error number; an unknown number is a device error.
FailureCode HostErrorFailure(int hostError);

[[noreturn]] void RaiseHostError(int hostError, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE());

}  // namespace clogstat
