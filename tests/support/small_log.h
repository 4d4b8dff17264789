#pragma once
// A small callers log: the header, then a block per caller.

#include <string>
#include <vector>

namespace clogstat::testing {

inline const std::string kLogHeader =
    "SPITFIRE v3.40 Callers Log         Log Started: 06-01-94\r\n";

// A block per caller: caller line, one ANSI line, separator.
inline std::string SmallLog(const std::vector<int>& callers) {
  std::string log = kLogHeader;
  for (int caller : callers)
    log += "Caller #" + std::to_string(caller) + "\r\nANSI Color graphics selected\r\n" +
           std::string(79, '-') + "\r\n";
  return log;
}

}  // namespace clogstat::testing
