#pragma once
// Host error numbers (errno) as the program's failures. One table for the
// real file system and for its in-memory twin, so a failure injected in a
// test raises what the host would.

#include <cstddef>

#include "text/failure.h"

namespace clogstat {

// One row of a host's table of errors: each host keeps its table in this
// form, and an error missing from it is a device error.
template <typename Error>
struct HostErrorRow {
  Error error;
  FailureCode failure;
};

template <typename Error, std::size_t kRows>
FailureCode LookUpHostError(const HostErrorRow<Error> (&table)[kRows], Error error) {
  for (const auto& row : table)
    if (row.error == error) return row.failure;
  return FailureCode::DeviceIoError;
}

// The failure of a host error number; an unknown number is a device error.
FailureCode HostErrorFailure(int hostError);

[[noreturn]] void RaiseHostError(int hostError, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE());

}  // namespace clogstat
