#pragma once
// What a generated log must count, in the form the tests compare.

#include <string>

#include "loggen/log_generator.h"

namespace clogstat::testing {

// The 19 values the generator expects, on one line as StateLine() gives them.
inline std::string SlotsLine(const loggen::ExpectedCounts& counts) {
  std::string line;
  for (const auto value : counts.slots) line += (line.empty() ? "" : " ") + std::to_string(value);
  return line;
}

}  // namespace clogstat::testing
