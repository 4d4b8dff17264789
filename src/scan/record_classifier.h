#pragma once
// What one callers-log record tells: a separator, a caller's number, one
// activity counter, or connections with their speed class and date.

#include <string_view>

#include "app/context.h"

namespace clogstat {

// Makes the record tests in their fixed order; the first that passes
// decides. A record that passes none is searched for connection markers.
// Counts into RunTotals, notes ScanState::lastDate, updates the panel. The
// record is followed by kTextViewPadding readable bytes (file_table.h), as
// a view of the log's reader is.
void ClassifyRecord(Context& context, std::string_view record);

}  // namespace clogstat
