#pragma once
// The columns of a callers-log record that the scan reads: positions count
// from 1 at the record's first character. One bad column never ends the
// scan: a number column that would overflow, or mismatch its type mark,
// reads as 0, and a column that would begin past the longest text is empty.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/number.h"
#include "text/number_parse.h"
#include "text/text.h"

namespace clogstat {

// The length characters from the column on (fewer, or none, when the record
// ends earlier): MidText of the record, for a column of at least 1 and a
// length of at least 0, inline for the scan's path.
inline std::string_view LogColumn(std::string_view record, int column, int length) {
  const auto from = static_cast<std::size_t>(column - 1);
  if (from >= record.size() || from >= kMaxTextLength) return {};
  return record.substr(from, static_cast<std::size_t>(length));
}
// ParseNumber of the column, stored as a single; 0 instead of "Overflow" or
// "Type mismatch".
single LogColumnNumber(std::string_view column);
// The whole number of a column of plain digits (an empty one reads as 0),
// read 8 bytes at a time; none for a column of another form. The column
// lies in a record followed by kTextPadding readable bytes.
[[gnu::always_inline]] inline std::optional<std::uint32_t> LogColumnDigits(
    std::string_view column) {
  if (column.empty()) return 0;
  return ParseColumnDigits(column.data(), column.size());
}
// LogColumnNumber of the length (at most 7) characters from the column, the
// plain digits of the common record by LogColumnDigits.
inline single LogColumnNumber(std::string_view record, int column, int length) {
  const std::string_view text = LogColumn(record, column, length);
  if (const std::optional<std::uint32_t> digits = LogColumnDigits(text))
    return static_cast<single>(*digits);
  return LogColumnNumber(text);
}

// Column 8 is "#".
bool IsCallerRecord(std::string_view record);
// The caller number in columns 9 to 15, of a record followed by
// kTextPadding readable bytes (inline: every caller record asks it); of
// any record.
inline single CallerNumber(std::string_view record) { return LogColumnNumber(record, 9, 7); }
single UnpaddedCallerNumber(std::string_view record);

}  // namespace clogstat
