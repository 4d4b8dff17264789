#pragma once
// Finding the bytes that end runs of ordinary bytes, 16 at a time where the
// processor has SSE2. Used only by the field reader, whose buffer ends with
// a byte 0 and has kScanSlack readable bytes after it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace clogstat {

inline constexpr std::size_t kScanSlack = 64;

#if defined(__SSE2__)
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
#if defined(__SSE2__)
  for (;; p += 16)
    if (const std::uint32_t mask = StopMask16<kStops...>(p)) return p + std::countr_zero(mask);
#else
  while (!((*p == kStops) || ...)) ++p;
  return p;
#endif
}

// Where unquoted text fields can end in a block: one bit for each byte 0,
// 10, 13 and 44 and for the block's closing byte 0. Built once per block, in
// one pass, so that a field's end is found without a loop over its bytes.
class LineStops {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  explicit LineStops(std::size_t blockSize);
  // The block is [block, block + size), with block[size] == 0.
  void Build(const char* block, std::size_t size);
  // How far the first stop at or after the offset lies, when less than 128
  // bytes; kNone when farther.
  [[gnu::always_inline]] std::size_t Distance(std::size_t offset) const {
    const std::size_t word = offset / 64;
    const unsigned shift = offset % 64;
    const std::uint64_t near = Window(word, shift);
    const std::uint64_t far = Window(word + 1, shift);
    if ((near | far) == 0) return kNone;
    // Without a branch: countr_zero(0) is 64.
    return static_cast<std::size_t>(std::countr_zero(near) + (near == 0) * std::countr_zero(far));
  }

 private:
  // The 64 bits from bit shift of the word on.
  std::uint64_t Window(std::size_t word, unsigned shift) const {
    return words_[word] >> shift | (words_[word + 1] << 1) << (63 - shift);
  }

  std::unique_ptr<std::uint64_t[]> words_;
};

}  // namespace clogstat
