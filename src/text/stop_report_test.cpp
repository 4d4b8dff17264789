/*
 * Checks the stop report's exact bytes, the address it prints and the message shown for each code.
 * The failures come from Raise itself and are caught and returned by value, so they carry real
 * locations. An address changes with the raising file and line, so the Bytes test masks its digits
 * instead of fixing them.
 */
#include "text/stop_report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace clogstat {
namespace {

RunFailure Caught(FailureCode code) {
  try {
    // Raise takes its location from this line, so failures made here with the same code have the
    // same address.
    Raise(code);
  } catch (const RunFailure& failure) {
    return failure;
  }
}

// Each upper-case hexadecimal digit shown as X.
std::string Masked(std::string text) {
  // Letters A to F in ordinary words would change too, so only the part after the fixed start is
  // passed in.
  for (char& c : text)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) c = 'X';
  return text;
}

TEST(StopReport, Bytes) {
  const std::string_view start =
      "\r\nInput past end of file in line No line number in module CLOG_108 at address ";
  const std::string report = StopReport(Caught(FailureCode::InputPastEndOfFile));
  EXPECT_EQ(report.substr(0, start.size()), start);
  EXPECT_EQ(Masked(report.substr(start.size())), "XXXX:XXXX\r\n");
}

TEST(StopReport, AddressNamesWhereTheFailureWasRaised) {
  const RunFailure first = Caught(FailureCode::DiskFull);
  const RunFailure again = Caught(FailureCode::DiskFull);
  // RunFailure has no default constructor, so this starts as a copy of first; without the
  // assignment below, EXPECT_NE would fail.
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

// The report shows each failure's message exactly; a code the table does not
// hold shows as unprintable.
TEST(StopReport, EachFailureShowsItsMessage) {
  // No enumerator has the value 99, but the enum's fixed int base makes the cast valid.
  const std::pair<int, std::string_view> cases[] = {
      {5, "Illegal function call"},   {6, "Overflow"},        {11, "Division by zero"},
      {13, "Type mismatch"},          {25, "Device fault"},   {52, "Bad file name or number"},
      {53, "File not found"},         {54, "Bad file mode"},  {55, "File already open"},
      {57, "Device I/O error"},       {61, "Disk full"},      {62, "Input past end of file"},
      {64, "Bad file name"},          {67, "Too many files"}, {68, "Device unavailable"},
      {70, "Permission denied"},      {71, "Disk not ready"}, {72, "Disk-media error"},
      {75, "Path/File access error"}, {76, "Path not found"}, {99, "Unprintable error"},
  };
  for (const auto& [code, message] : cases) {
    const std::string head = "\r\n" + std::string(message) + " in line No line number";
    EXPECT_EQ(StopReport(Caught(static_cast<FailureCode>(code))).substr(0, head.size()), head)
        << code;
  }
}

}  // namespace
}  // namespace clogstat
