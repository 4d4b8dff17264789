/*
 * Builds the bytes shown when a run stops; a location of 0x00120034 is printed as two four-digit
 * hexadecimal halves, "0012:0034".
 */
#include "text/stop_report.h"

#include <cstdio>

namespace clogstat {

Text StopReport(const RunFailure& failure) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", failure.location() >> 16,
                failure.location() & 0xFFFFu);
  Text report = "\r\n";
  report.append(failure.message());
  report.append(" in line No line number in module CLOG_108 at address ").append(address);
  return report.append("\r\n");
}

}  // namespace clogstat
