/*
 * Checks the text StopReport makes of a caught RunFailure: the exact bytes before the address, the
 * shape of the address, and that it follows the place of the Raise call.
 */
#include "textio/stop_report.h"

#include <gtest/gtest.h>

#include <string>

namespace clogstat {
namespace {

// All codes go through this one Raise call, so failures caught here share a place.
RunFailure Caught(FailureCode code) {
  try {
    Raise(code);
  } catch (const RunFailure& failure) {
    return failure;
  }
}

// Each upper-case hexadecimal digit shown as X.
std::string Masked(std::string text) {
  for (char& c : text)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) c = 'X';
  return text;
}

TEST(StopReport, Bytes) {
  const std::string_view start =
      "\r\nInput past end of file in line No line number in module CLOG_108 at address ";
  const std::string report = StopReport(Caught(FailureCode::InputPastEndOfFile));
  EXPECT_EQ(report.substr(0, start.size()), start);
  // Masks the tail alone, as the capitals A to F in the words before it would turn into X too.
  EXPECT_EQ(Masked(report.substr(start.size())), "XXXX:XXXX\r\n");
}

TEST(StopReport, AddressNamesWhereTheFailureWasRaised) {
  const RunFailure first = Caught(FailureCode::DiskFull);
  const RunFailure again = Caught(FailureCode::DiskFull);
  RunFailure elsewhere = first;
  try {
    Raise(FailureCode::DiskFull);
  } catch (const RunFailure& failure) {
    elsewhere = failure;
  }
  EXPECT_EQ(StopReport(first), StopReport(again));
  EXPECT_NE(StopReport(first), StopReport(elsewhere));
  EXPECT_EQ(StopReport(first).substr(0, 15), "\r\nDisk full in ");
}

}  // namespace
}  // namespace clogstat
