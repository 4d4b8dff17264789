#pragma once
// Connection records: every "called at " marker in a record gives one
// connection, its speed class and the log's latest date.

#include <string_view>

#include "run/context.h"
#include "scan/count_tally.h"
#include "scan/marker_search.h"

namespace clogstat {

// For every marker, at column p in increasing order: CountSpeed, then
// UpdateLastDate. The window is the record's first, as the classification
// found it. The record is followed by kTextPadding readable bytes
// (marker_search.h).
void CountConnections(Context& context, CountTally& tally, std::string_view record, const FirstWindow& window);
// The speed in the 5 columns from p + 47 (bits per second) raises the
// class it equals, divided by 100; other speeds count nowhere.
void CountSpeed(CountTally& tally, std::string_view record, int p);
// The 8 columns from p + 22 become lastDate, shown when it changes.
void UpdateLastDate(Context& context, std::string_view record, int p);

}  // namespace clogstat
