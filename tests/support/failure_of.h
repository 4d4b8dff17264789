#pragma once
// The failure an action raises, for tables of failing cases.

#include <optional>

#include "text/failure.h"

namespace clogstat::testing {

// The code of the RunFailure the action raises; none when it completes.
template <typename Action>
std::optional<FailureCode> FailureOf(Action&& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure.code();
  }
  return std::nullopt;
}

}  // namespace clogstat::testing
