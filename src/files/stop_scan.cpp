#include "files/stop_scan.h"

#include <bit>
#include <cstring>

#include "text/cpu_features.h"

#if defined(CLOGSTAT_X86_DISPATCH)
#include <immintrin.h>
#endif

namespace clogstat {
namespace {

constexpr std::size_t kChunk = 64;
// Offsets written for every chunk whatever its number of stops (the
// excess is overwritten by the next chunk's), so that the common chunk,
// which holds few stops, is written without a branch.
constexpr std::size_t kUnrolled = 4;

// One bit for each of the 64 bytes at p that can end an unquoted field.
[[gnu::always_inline]] inline std::uint64_t LineStopMask(const char* p) {
#if defined(CLOGSTAT_SSE2)
  const auto part = [p](int i) -> std::uint64_t { return StopMask16<0, '\n', '\r', ','>(p + i); };
  return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
#else
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kChunk; ++i)
    if (p[i] == 0 || p[i] == '\n' || p[i] == '\r' || p[i] == ',') mask |= std::uint64_t{1} << i;
  return mask;
#endif
}

// One bit for each of the 64 bytes at p that is a byte 26, which ends the data.
[[gnu::always_inline]] inline std::uint64_t EndMask(const char* p) {
#if defined(CLOGSTAT_SSE2)
  const auto part = [p](int i) -> std::uint64_t { return StopMask16<26>(p + i); };
  return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
#else
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kChunk; ++i) mask |= std::uint64_t{p[i] == 26} << i;
  return mask;
#endif
}

// Keeps the compiler from reasoning about the value: from branching on a
// mask run out (a mispredicted jump for nearly every chunk), or from
// gathering values into a vector at a cost.
inline void HideValue(std::uint64_t& value) {
#if defined(__GNUC__)
  asm("" : "+r"(value));
#endif
}

// The offset of the mask's lowest bit, which it then drops.
[[gnu::always_inline]] inline std::uint64_t TakeLowest(std::uint64_t& mask, std::uint32_t base) {
  const std::uint64_t offset = base + static_cast<std::uint32_t>(std::countr_zero(mask));
  mask &= mask - 1;
  HideValue(mask);
  return offset;
}

// Appends the offsets of the mask's bits, from the chunk's offset base. The
// first four go in two stores of two each, whether there are four or not.
[[gnu::always_inline]] inline std::uint32_t* AppendOffsets(std::uint32_t* out, std::uint32_t base,
                                                           std::uint64_t mask) {
  const int count = std::popcount(mask);
  for (std::size_t i = 0; i < kUnrolled; i += 2) {
    const std::uint64_t first = TakeLowest(mask, base);
    const std::uint64_t second = TakeLowest(mask, base);
    const std::uint64_t pair =
        std::endian::native == std::endian::little ? first | second << 32 : second | first << 32;
    std::memcpy(out + i, &pair, sizeof pair);
  }
  if (count > static_cast<int>(kUnrolled))
    for (std::size_t i = kUnrolled; mask != 0; ++i)
      out[i] = static_cast<std::uint32_t>(TakeLowest(mask, base));
  return out + count;
}

// The offsets of the stops of the block and its closing 0; the last chunk
// reads past the closing 0, but its bits there are dropped. Whether a byte
// 26 is in the block is seen in the same pass.
template <std::uint64_t (*kMask)(const char*), std::uint64_t (*kEndMask)(const char*)>
inline bool AppendAll(std::uint32_t* out, const char* block, std::size_t size) {
  const std::size_t last = size / kChunk;
  std::uint64_t ends = 0;
  for (std::size_t chunk = 0; chunk < last; ++chunk) {
    out = AppendOffsets(out, static_cast<std::uint32_t>(chunk * kChunk),
                        kMask(block + chunk * kChunk));
    ends |= kEndMask(block + chunk * kChunk);
  }
  const std::uint64_t inBlock = ~std::uint64_t{0} >> (63 - size % kChunk);
  AppendOffsets(out, static_cast<std::uint32_t>(last * kChunk),
                kMask(block + last * kChunk) & inBlock);
  ends |= kEndMask(block + last * kChunk) & inBlock >> 1;  // not the closing 0's place
  return ends != 0;
}

[[gnu::flatten]] bool AppendAllBaseline(std::uint32_t* out, const char* block, std::size_t size) {
  return AppendAll<LineStopMask, EndMask>(out, block, size);
}

#if defined(CLOGSTAT_X86_DISPATCH)
// The same, 32 bytes at a time, with the bit instructions of processors
// that have AVX2 (chosen once, when the program starts).

[[CLOGSTAT_AVX2]] inline std::uint64_t LineStopMask32(const char* p) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i zero = _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256());
  const __m256i lineFeed = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
  const __m256i carriageReturn = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'));
  const __m256i comma = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(','));
  const __m256i hits =
      _mm256_or_si256(_mm256_or_si256(zero, lineFeed), _mm256_or_si256(carriageReturn, comma));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

[[CLOGSTAT_AVX2]] inline std::uint64_t LineStopMaskAvx2(const char* p) {
  return LineStopMask32(p) | LineStopMask32(p + 32) << 32;
}

[[CLOGSTAT_AVX2]] inline std::uint64_t EndMask32(const char* p) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(26))));
}

[[CLOGSTAT_AVX2]] inline std::uint64_t EndMaskAvx2(const char* p) {
  return EndMask32(p) | EndMask32(p + 32) << 32;
}

[[CLOGSTAT_AVX2, gnu::flatten]] bool AppendAllAvx2(std::uint32_t* out, const char* block,
                                                   std::size_t size) {
  return AppendAll<LineStopMaskAvx2, EndMaskAvx2>(out, block, size);
}

const LineStopBuild kAppendAll = HaveAvx2() ? AppendAllAvx2 : AppendAllBaseline;
#else
constexpr auto kAppendAll = AppendAllBaseline;
#endif

}  // namespace

std::vector<LineStopBuild> LineStopBuilds() {
#if defined(CLOGSTAT_X86_DISPATCH)
  if (HaveAvx2()) return {AppendAllBaseline, AppendAllAvx2};
#endif
  return {AppendAllBaseline};
}

// Every byte of the block and its closing 0 may be a stop, and the last
// chunk may write its unrolled offsets past them. Left unset: only the
// offsets a block's stops need are written and read, so a small file's
// list touches few pages.
LineStops::LineStops(std::size_t blockSize)
    : offsets_(new std::uint32_t[blockSize + 1 + kUnrolled]) {}

bool LineStops::Build(const char* block, std::size_t size) {
  return kAppendAll(offsets_.get(), block, size);
}

}  // namespace clogstat
