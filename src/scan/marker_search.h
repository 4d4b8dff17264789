#pragma once
// Finding the connection marker "called at " in a record, 64 positions at a
// time: only positions that hold its 'c' and, five bytes on, its 'd' are
// compared whole. A window is 32 bytes at a time where the processor has
// AVX2, 16 with SSE2, one byte at a time otherwise. A record of up to 73
// bytes (the common one) costs the same single window whatever its length,
// even none: a window reads up to 69 bytes from where it starts, past the
// record's end, so the record must be followed by kTextPadding readable
// bytes, as every view of FileTable::ReadTextView is. Their values do not
// matter.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/padded_text.h"
#include "scan/without_branch.h"
#include "text/cpu_features.h"

#if defined(CLOGSTAT_SSE2)
#include <emmintrin.h>
#endif
#if defined(CLOGSTAT_X86_DISPATCH)
#include <immintrin.h>
#endif

namespace clogstat {

inline constexpr std::string_view kConnectionMarker = "called at ";

// The first position at or after from (at most the record's size) where the
// record holds the marker; std::string_view::npos when there is none.
std::size_t FindConnectionMarker(std::string_view record, std::size_t from);

namespace marker_window {

inline constexpr std::size_t kPositions = kMarkerWindowPositions;
inline constexpr std::size_t kSecondAt = kMarkerWindowSpan;  // the 'd' of "called"
// The bytes a window reads from its first position.
inline constexpr std::size_t kReach = kPositions + kSecondAt;

// One bit for each of the kPositions positions from p that holds 'c' and,
// five bytes on, 'd'.
inline std::uint64_t Candidates(const char* p) {
#if defined(CLOGSTAT_SSE2)
  const auto part = [p](std::size_t at) -> std::uint64_t {
    const auto load = [](const char* q) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    const __m128i first = _mm_cmpeq_epi8(load(p + at), _mm_set1_epi8('c'));
    const __m128i second = _mm_cmpeq_epi8(load(p + at + kSecondAt), _mm_set1_epi8('d'));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(first, second)));
  };
  return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
#else
  std::uint64_t candidates = 0;
  for (std::size_t i = 0; i < kPositions; ++i)
    candidates |= std::uint64_t{p[i] == 'c' && p[i + kSecondAt] == 'd'} << i;
  return candidates;
#endif
}

#if defined(CLOGSTAT_X86_DISPATCH)
[[CLOGSTAT_AVX2]] inline std::uint64_t Candidates32(const char* p) {
  const __m256i first = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                                          _mm256_set1_epi8('c'));
  const __m256i second = _mm256_cmpeq_epi8(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + kSecondAt)), _mm256_set1_epi8('d'));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(first, second)));
}

[[CLOGSTAT_AVX2]] inline std::uint64_t CandidatesAvx2(const char* p) {
  return Candidates32(p) | Candidates32(p + 32) << 32;
}
#endif

// The mask of a window's first n positions (all of them from kPositions on).
inline std::uint64_t FirstPositions(std::size_t n) {
  const std::size_t shown = n < kPositions ? n : kPositions;
  return KeptIf(shown != 0, ~std::uint64_t{0} >> ((kPositions - shown) % kPositions));
}

// Where a marker fits in the record: positions 0 to this less 1.
inline std::size_t MarkerPositions(std::string_view record) {
  return KeptIf(record.size() >= kConnectionMarker.size(),
                record.size() - kConnectionMarker.size() + 1);
}

}  // namespace marker_window

// The 10 bytes at p are the marker: two loads and two comparisons.
inline bool IsMarkerAt(const char* p) {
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

// The positions of the record's first window where a marker may begin,
// from a window's candidates at its start: every marker there is among
// them. Those past the first window are found with FindConnectionMarker.
struct FirstWindow {
  explicit FirstWindow(std::string_view record, std::uint64_t windowCandidates)
      : candidates(windowCandidates &
                   marker_window::FirstPositions(marker_window::MarkerPositions(record))),
        more(marker_window::MarkerPositions(record) > marker_window::kPositions) {}
  // False when the record surely holds no marker: the common record.
  bool MayHoldMarker() const { return (candidates | more) != 0; }

  std::uint64_t candidates;
  bool more;  // the record goes on past the window
};

}  // namespace clogstat
