#include "scan/log_columns.h"

#include "textio/failure.h"
#include "textio/number_parse.h"
#include "textio/text.h"

namespace clogstat {

std::string_view LogColumn(std::string_view record, int column, int length) {
  if (column > static_cast<int>(kMaxTextLength)) return {};
  return MidText(record, column, length);
}

// The one place outside the run sequence that answers a failure: a column
// of the host's log is not the program's data, and a record that cannot be
// read as a number must not end the counting at the same place in every run.
single LogColumnNumber(std::string_view column) {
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
