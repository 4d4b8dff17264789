#include "scan/log_columns.h"

#include <optional>

#include "text/failure.h"
#include "text/number_parse.h"
#include "text/text.h"

namespace clogstat {

// A number that does not read is answered here, not left to the run
// sequence: a column of the host's log is not the program's data, and a
// record that cannot be read as a number must not end the counting at the
// same place in every run.
single LogColumnNumber(std::string_view column) {
  // Plain digits are a whole number below 10^15, far inside the single range.
  if (const std::optional<double> plain = ParsePlainDigits(column))
    return static_cast<single>(*plain);
  try {
    return ToSingle(ParseNumberGeneral(column));
  } catch (const RunFailure& failure) {
    if (failure.code() != FailureCode::Overflow && failure.code() != FailureCode::TypeMismatch)
      throw;
    return 0;
  }
}

bool IsCallerRecord(std::string_view record) { return record.size() >= 8 && record[7] == '#'; }

single UnpaddedCallerNumber(std::string_view record) {
  return LogColumnNumber(LogColumn(record, 9, 7));
}

}  // namespace clogstat
