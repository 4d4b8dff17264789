/*
 * Steps through a record in windows of 64 positions, reducing each to a bit mask of candidates and
 * comparing only those whole.
 */
#include "scan/marker_search.h"

#include <bit>

#include "files/file_table.h"

namespace clogstat {

static_assert(marker_window::kReach <= kTextPadding,
              "a window past the record reads in its padding");

std::size_t FindConnectionMarker(std::string_view record, std::size_t from) {
  using namespace marker_window;
  const char* p = record.data();
  const std::size_t positions = MarkerPositions(record);
  std::size_t at = from;
  do {
    // Zero when no marker fits from here on, which empties the mask.
    const std::size_t inWindow = positions > at ? positions - at : 0;
    // Clearing the lowest set bit each round visits candidates in rising order, so the first match
    // is the earliest.
    for (std::uint64_t mask = Candidates(p + at) & FirstPositions(inWindow); mask != 0;
         mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(std::countr_zero(mask));
      if (IsMarkerAt(p + candidate)) return candidate;
    }
    at += kPositions;
  } while (at < positions);
  return std::string_view::npos;
}

}  // namespace clogstat
