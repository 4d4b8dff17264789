#pragma once
// Finding the connection marker "called at " in a record, 16 positions at a
// time where the processor has SSE2: only positions that hold its 'c' and,
// five bytes on, its 'd' are compared whole. Reads no byte outside the
// record.

#include <cstddef>
#include <string_view>

namespace clogstat {

inline constexpr std::string_view kConnectionMarker = "called at ";

// The first position at or after from where the record holds the marker;
// std::string_view::npos when there is none.
std::size_t FindConnectionMarker(std::string_view record, std::size_t from);

}  // namespace clogstat
