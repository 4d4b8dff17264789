#include "scan/marker_search.h"

#include <bit>
#include <cstring>

#include "textio/file_table.h"

namespace clogstat {

#if defined(__SSE2__)
static_assert(marker_window::kReach <= kTextViewPadding, "a window past the record reads in its padding");

namespace {

// The 10 bytes at p are the marker: two loads and two comparisons.
bool IsMarkerAt(const char* p) {
  static_assert(kConnectionMarker.size() == 10);
  std::uint64_t head;
  std::uint16_t tail;
  std::uint64_t markerHead;
  std::uint16_t markerTail;
  std::memcpy(&head, p, 8);
  std::memcpy(&tail, p + 8, 2);
  std::memcpy(&markerHead, kConnectionMarker.data(), 8);
  std::memcpy(&markerTail, kConnectionMarker.data() + 8, 2);
  return ((head ^ markerHead) | static_cast<std::uint64_t>(tail ^ markerTail)) == 0;
}

}  // namespace

std::size_t FindConnectionMarker(std::string_view record, std::size_t from) {
  using namespace marker_window;
  const char* p = record.data();
  const std::size_t positions = MarkerPositions(record);
  std::size_t at = from;
  do {
    const std::size_t inWindow = positions > at ? positions - at : 0;
    for (std::uint64_t mask = Candidates(p + at) & FirstPositions(inWindow); mask != 0;
         mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(std::countr_zero(mask));
      if (IsMarkerAt(p + candidate)) return candidate;
    }
    at += kPositions;
  } while (at < positions);
  return std::string_view::npos;
}
#else
std::size_t FindConnectionMarker(std::string_view record, std::size_t from) {
  return record.find(kConnectionMarker, from);
}
#endif

}  // namespace clogstat
