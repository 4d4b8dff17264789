#include "scan/marker_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace clogstat {
namespace {

constexpr std::size_t kMarkerSize = kConnectionMarker.size();

bool IsMarkerAt(const char* p) { return std::memcmp(p, kConnectionMarker.data(), kMarkerSize) == 0; }

#if defined(__SSE2__)
constexpr std::size_t kLanes = 16;
constexpr std::size_t kSecondAt = 5;  // the 'd' of "called"

// One bit for each of the 16 positions from p that holds 'c' and, five
// bytes on, 'd'. Reads p[0] to p[20].
std::uint32_t Candidates(const char* p) {
  const auto load = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  const __m128i first = _mm_cmpeq_epi8(load(p), _mm_set1_epi8('c'));
  const __m128i second = _mm_cmpeq_epi8(load(p + kSecondAt), _mm_set1_epi8('d'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(first, second)));
}

// The first candidate of the mask, from position base, that is the marker.
std::size_t FirstMarker(const char* p, std::size_t base, std::uint32_t mask) {
  for (; mask != 0; mask &= mask - 1) {
    const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(mask));
    if (IsMarkerAt(p + at)) return at;
  }
  return std::string_view::npos;
}
#endif

}  // namespace

std::size_t FindConnectionMarker(std::string_view record, std::size_t from) {
  if (record.size() < kMarkerSize) return std::string_view::npos;
  const char* p = record.data();
  const std::size_t last = record.size() - kMarkerSize;  // the last position a marker fits
  std::size_t at = from;
#if defined(__SSE2__)
  // Whole groups of 16 positions, each of which can hold a whole marker.
  for (; at + kLanes <= last + 1; at += kLanes)
    if (const std::size_t found = FirstMarker(p, at, Candidates(p + at));
        found != std::string_view::npos)
      return found;
  // The positions left, as the end of the group that ends at the last one.
  if (at <= last && last + 1 >= kLanes) {
    const std::size_t base = last + 1 - kLanes;
    return FirstMarker(p, base, Candidates(p + base) & ~0u << (at - base));
  }
#endif
  for (; at <= last; ++at)
    if (p[at] == 'c' && IsMarkerAt(p + at)) return at;
  return std::string_view::npos;
}

}  // namespace clogstat
