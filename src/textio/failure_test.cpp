/*
 * Checks the message of every FailureCode enumerator against a table written out by hand, apart
 * from the way the stop report uses it.
 */
#include "textio/failure.h"

#include <gtest/gtest.h>

#include <utility>

namespace clogstat {
namespace {

TEST(Failure, CodesAndMessages) {
  // The rows hold plain numbers, so each message is tied to its numeric code and not merely to an
  // enumerator's name.
  const std::pair<int, std::string_view> table[] = {
      {5, "Illegal function call"},   {6, "Overflow"},        {11, "Division by zero"},
      {13, "Type mismatch"},          {25, "Device fault"},   {52, "Bad file name or number"},
      {53, "File not found"},         {54, "Bad file mode"},  {55, "File already open"},
      {57, "Device I/O error"},       {61, "Disk full"},      {62, "Input past end of file"},
      {64, "Bad file name"},          {67, "Too many files"}, {68, "Device unavailable"},
      {70, "Permission denied"},      {71, "Disk not ready"}, {72, "Disk-media error"},
      {75, "Path/File access error"}, {76, "Path not found"},
  };
  for (const auto& [code, message] : table)
    EXPECT_EQ(FailureMessage(static_cast<FailureCode>(code)), message) << code;
}

}  // namespace
}  // namespace clogstat
