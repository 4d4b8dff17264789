#pragma once
// Windows error codes (GetLastError) as the program's failures.

#include "text/failure.h"

namespace clogstat {

// The failure of a Windows error code; an unknown code is a device error.
FailureCode WindowsErrorFailure(unsigned long windowsError);

[[noreturn]] void RaiseWindowsError(unsigned long windowsError, const char* file = __builtin_FILE(),
                                    int line = __builtin_LINE());

}  // namespace clogstat
