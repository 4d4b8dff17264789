#include "scan/log_columns.h"

#include <cstdint>

#include "textio/failure.h"
#include "textio/number_parse.h"
#include "textio/text.h"

namespace clogstat {
namespace {

// Digits and blanks only, the form of nearly every column: ParseNumber
// skips the blanks and reads the digits, which here cannot overflow a
// single or carry a type mark. False for any other byte.
bool ReadPlainDigits(std::string_view column, single& value) {
  if (column.size() > 7) return false;
  std::uint32_t digits = 0;
  for (const char c : column) {
    if (c >= '0' && c <= '9')
      digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
    else if (c != ' ')
      return false;
  }
  value = static_cast<single>(digits);
  return true;
}

}  // namespace

std::string_view LogColumn(std::string_view record, int column, int length) {
  if (column > static_cast<int>(kMaxTextLength)) return {};
  return MidText(record, column, length);
}

// The one place outside the run sequence that answers a failure: a column
// of the host's log is not the program's data, and a record that cannot be
// read as a number must not end the counting at the same place in every run.
single LogColumnNumber(std::string_view column) {
  if (single value; ReadPlainDigits(column, value)) return value;
  try {
    return ToSingle(ParseNumber(column));
  } catch (const RunFailure& failure) {
    if (failure.code() != FailureCode::Overflow && failure.code() != FailureCode::TypeMismatch)
      throw;
    return 0;
  }
}

bool IsCallerRecord(std::string_view record) { return record.size() >= 8 && record[7] == '#'; }

single CallerNumber(std::string_view record) { return LogColumnNumber(LogColumn(record, 9, 7)); }

}  // namespace clogstat
