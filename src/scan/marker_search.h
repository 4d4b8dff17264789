#pragma once
// Finding the connection marker "called at " in a record, 64 positions at a
// time where the processor has SSE2: only positions that hold its 'c' and,
// five bytes on, its 'd' are compared whole. A record of up to 73 bytes (the
// common one) costs the same single step whatever its length, even none:
// the search reads up to 69 bytes from where it starts, past the record's
// end, so the record must be followed by kTextViewPadding readable bytes,
// as every view of FileTable::ReadTextView is. Their values do not matter.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/without_branch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace clogstat {

inline constexpr std::string_view kConnectionMarker = "called at ";

// The first position at or after from (at most the record's size) where the
// record holds the marker; std::string_view::npos when there is none.
std::size_t FindConnectionMarker(std::string_view record, std::size_t from);

namespace marker_window {

inline constexpr std::size_t kPositions = 64;
inline constexpr std::size_t kSecondAt = 5;  // the 'd' of "called"
// The bytes a window reads from its first position.
inline constexpr std::size_t kReach = kPositions - 16 + kSecondAt + 16;

#if defined(__SSE2__)
// One bit for each of the 16 positions from p that holds 'c' and, five
// bytes on, 'd'.
inline std::uint64_t Candidates16(const char* p) {
  const auto load = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  const __m128i first = _mm_cmpeq_epi8(load(p), _mm_set1_epi8('c'));
  const __m128i second = _mm_cmpeq_epi8(load(p + kSecondAt), _mm_set1_epi8('d'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(first, second)));
}

// The candidates of the kPositions positions from p.
inline std::uint64_t Candidates(const char* p) {
  return Candidates16(p) | Candidates16(p + 16) << 16 | Candidates16(p + 32) << 32 |
         Candidates16(p + 48) << 48;
}

// The mask of a window's first n positions (all of them from kPositions on).
inline std::uint64_t FirstPositions(std::size_t n) {
  const std::size_t shown = n < kPositions ? n : kPositions;
  return KeptIf(shown != 0, ~std::uint64_t{0} >> ((kPositions - shown) % kPositions));
}

// Where a marker fits in the record: positions 0 to this less 1.
inline std::size_t MarkerPositions(std::string_view record) {
  return KeptIf(record.size() >= kConnectionMarker.size(), record.size() - kConnectionMarker.size() + 1);
}
#endif

}  // namespace marker_window

// False when the record surely holds no marker: a quick test, without a
// branch, for the common record that holds none.
inline bool MayHoldMarker(std::string_view record) {
#if defined(__SSE2__)
  using namespace marker_window;
  const std::size_t positions = MarkerPositions(record);
  const std::uint64_t beyond = positions > kPositions;  // more windows to search
  return ((Candidates(record.data()) & FirstPositions(positions)) | beyond) != 0;
#else
  return record.size() >= kConnectionMarker.size();
#endif
}

}  // namespace clogstat
