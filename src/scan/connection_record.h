#pragma once
// Connection records: every "called at " marker in a record gives one
// connection, its speed class and the log's latest date.

#include <bit>
#include <cstdint>
#include <string_view>

#include "run/context.h"
#include "scan/count_tally.h"
#include "scan/marker_search.h"

namespace clogstat {

// The speed in the 5 columns from p + 47 (bits per second) raises the
// class it equals, divided by 100; other speeds count nowhere.
void CountSpeed(CountTally& tally, std::string_view record, int p);
// The date of the connection at column p: the 8 columns from p + 22.
inline constexpr std::size_t kDateLength = 8;
std::string_view ConnectionDate(std::string_view record, int p);
// The date becomes lastDate, shown when it changes.
void NoteLastDate(Context& context, std::string_view date);

// For every marker, at column p in increasing order: CountSpeed, then
// noteDate(ConnectionDate(record, p)), which is NoteLastDate for the scan
// in log order.
// The window is the record's first, as the classification found it. The
// record is followed by kTextPadding readable bytes (marker_search.h).
template <typename NoteDate>
void CountConnections(CountTally& tally, std::string_view record, const FirstWindow& window,
                      NoteDate&& noteDate) {
  const auto count = [&](std::size_t at) {
    const int p = static_cast<int>(at) + 1;
    CountSpeed(tally, record, p);
    noteDate(ConnectionDate(record, p));
  };
  for (std::uint64_t mask = window.candidates; mask != 0; mask &= mask - 1) {
    const auto at = static_cast<std::size_t>(std::countr_zero(mask));
    if (IsMarkerAt(record.data() + at)) count(at);
  }
  if (!window.more) return;
  for (auto at = FindConnectionMarker(record, marker_window::kPositions);
       at != std::string_view::npos; at = FindConnectionMarker(record, at + 1))
    count(at);
}

}  // namespace clogstat
