#pragma once
// Finding the bytes that end runs of ordinary bytes, 16 at a time where the
// processor has SSE2. Used only by the field reader, whose buffer ends with
// a byte 0 and has kScanSlack readable bytes after it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "text/cpu_features.h"

#if defined(CLOGSTAT_SSE2)
#include <emmintrin.h>
#endif

namespace clogstat {

inline constexpr std::size_t kScanSlack = 80;

#if defined(CLOGSTAT_SSE2)
// One bit for each of the 16 bytes at p that is one of the stops.
template <char... kStops>
[[gnu::always_inline]] inline std::uint32_t StopMask16(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kStops)))), ...);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
}
#endif

// The first byte at or after p that is one of the stops; there must be one
// before the buffer's end.
template <char... kStops>
[[gnu::always_inline]] inline const char* FindStop(const char* p) {
#if defined(CLOGSTAT_SSE2)
  for (;; p += 16)
    if (const std::uint32_t mask = StopMask16<kStops...>(p)) return p + std::countr_zero(mask);
#else
  while (!((*p == kStops) || ...)) ++p;
  return p;
#endif
}

// Where unquoted text fields can end in a block: the offsets of its bytes
// 0, 10, 13 and 44, in increasing order, and last the offset of the block's
// closing 0. Built once per block, in one pass, so that a field's end is
// the next offset of the list, found without a loop over the field's bytes
// and without waiting for the field before it.
class LineStops {
 public:
  explicit LineStops(std::size_t blockSize);
  // The block is [block, block + size), with block[size] == 0. Whether the
  // block holds a byte 26, seen in the same pass.
  bool Build(const char* block, std::size_t size);
  // The offset of the stop with this index (counted from 0).
  std::size_t operator[](std::size_t index) const { return offsets_[index]; }
  // The index of the first stop at or after the offset, looked for from
  // the index of a stop that does not lie after it.
  std::size_t IndexFrom(std::size_t index, std::size_t offset) const {
    while (offsets_[index] < offset) ++index;
    return index;
  }

 private:
  std::unique_ptr<std::uint32_t[]> offsets_;
};

// The ways of building the list of offsets (into room for one more offset
// than the block has bytes, and four more), each of which gives the same
// list, and whether the block holds a byte 26: the one for any processor,
// then those that this processor allows. For the tests that they agree.
using LineStopBuild = bool (*)(std::uint32_t* offsets, const char* block, std::size_t size);
std::vector<LineStopBuild> LineStopBuilds();

}  // namespace clogstat
