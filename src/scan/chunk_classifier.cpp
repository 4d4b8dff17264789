#include "scan/chunk_classifier.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "files/padded_text.h"
#include "scan/record_classifier.h"
#include "text/cpu_features.h"
#include "text/text.h"

#if defined(CLOGSTAT_SSE2)
#include <emmintrin.h>
#endif
#if defined(CLOGSTAT_X86_DISPATCH)
#include <immintrin.h>
#endif

namespace clogstat {
namespace {

constexpr std::size_t kWord = 64;  // bytes looked at together, one bit each
static_assert(kChunkSlack >= kWord && kChunkSlack >= kTextPadding,
              "a chunk's last word and its fields' padding lie in the buffer");

// The fields classified at once: 4 KiB of views, and a call and a settling
// of the notes every few kilobytes only.
constexpr std::size_t kRecordsAtOnce = 256;
constexpr char kEndOfData = 26;

// The bytes of a word that end a common field or a line, and those where
// the common field does not apply at all.
struct WordBytes {
  std::uint64_t commas = 0;
  std::uint64_t returns = 0;
  std::uint64_t lineFeeds = 0;
  std::uint64_t refused = 0;  // double quotes, bytes 0 and 26
};

WordBytes BytesOfWord(const char* p) {
  WordBytes word;
#if defined(CLOGSTAT_SSE2)
  for (std::size_t i = 0; i < kWord; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto bits = [&](char c) -> std::uint64_t {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))))
             << i;
    };
    word.commas |= bits(',');
    word.returns |= bits('\r');
    word.lineFeeds |= bits('\n');
    word.refused |= bits('"') | bits(0) | bits(kEndOfData);
  }
#else
  for (std::size_t i = 0; i < kWord; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const char c = p[i];
    word.commas |= c == ',' ? bit : 0;
    word.returns |= c == '\r' ? bit : 0;
    word.lineFeeds |= c == '\n' ? bit : 0;
    word.refused |= c == '"' || c == 0 || c == kEndOfData ? bit : 0;
  }
#endif
  return word;
}

#if defined(CLOGSTAT_X86_DISPATCH)
// The same, 32 bytes at a time, for processors with AVX2.
[[CLOGSTAT_AVX2]] inline std::uint64_t Bits32(__m256i hits, std::size_t shift) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hits)))
         << shift;
}

[[CLOGSTAT_AVX2]] inline __m256i Hits32(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

[[CLOGSTAT_AVX2]] inline WordBytes BytesOfWordAvx2(const char* p) {
  WordBytes word;
  for (std::size_t i = 0; i < kWord; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    word.commas |= Bits32(Hits32(bytes, ','), i);
    word.returns |= Bits32(Hits32(bytes, '\r'), i);
    word.lineFeeds |= Bits32(Hits32(bytes, '\n'), i);
    const __m256i refused = _mm256_or_si256(_mm256_or_si256(Hits32(bytes, '"'), Hits32(bytes, 0)),
                                            Hits32(bytes, kEndOfData));
    word.refused |= Bits32(refused, i);
  }
  return word;
}
#endif

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t'; }

// A chunk's words are looked at a part at a time: first the places of the
// field ends of all its words are listed, then the fields are cut at them,
// so that how many ends a word holds, which no processor can guess, decides
// no branch.
constexpr std::size_t kPartWords = 64;
constexpr std::size_t kFlatWrites = 4;  // the ends listed at once for each word
// Every byte of a part may end a field, and the last word's writes go past.
constexpr std::size_t kEndsRoom = kPartWords * kWord + kFlatWrites;

// The place of the lowest set bit; any place for none, without the branch
// that the answer for none takes.
[[gnu::always_inline]] inline std::uint32_t LowestBit(std::uint64_t bits) {
  return static_cast<std::uint32_t>(std::countr_zero(bits | std::uint64_t{1} << (kWord - 1)));
}

// Lists the places of the set bits of a word's bits, from the word's place
// on; how many. The writes past them are overwritten by the next word's.
[[gnu::always_inline]] inline std::size_t ListEnds(std::uint32_t* list, std::uint32_t place,
                                                   std::uint64_t bits) {
  const auto count = static_cast<std::size_t>(std::popcount(bits));
  for (std::size_t i = 0; i < kFlatWrites; ++i) {
    list[i] = place + LowestBit(bits);
    bits &= bits - 1;
  }
  if (count > kFlatWrites) [[unlikely]] {
    for (std::size_t i = kFlatWrites; i < count; ++i) {
      list[i] = place + LowestBit(bits);
      bits &= bits - 1;
    }
  }
  return count;
}

// Word by word: a line feed must stand right after every carriage return
// (one in the word before's last byte too) and nowhere else; a field runs
// from the byte after the last comma or line end to the next.
template <WordBytes (*kBytesOfWord)(const char*)>
[[gnu::always_inline]] inline bool ClassifyWords(std::string_view buffer, std::size_t size,
                                                 ChunkOutcome& outcome) {
  const std::optional<PaddedBlock> block = PaddedBlock::Within(buffer, size);
  if (!block) return false;
  const char* const base = block->data();
  std::array<PaddedText, kRecordsAtOnce> records;
  std::size_t count = 0;
  std::array<std::uint32_t, kEndsRoom> ends;
  const char* at = base;  // where the next field begins
  std::uint64_t returnBefore = 0;
  for (std::size_t part = 0; part < size; part += kPartWords * kWord) {
    const std::size_t partEnd = std::min(size, part + kPartWords * kWord);
    std::size_t listed = 0;
    for (std::size_t start = part; start < partEnd; start += kWord) {
      WordBytes word = kBytesOfWord(base + start);
      std::uint64_t inChunk = ~std::uint64_t{0};
      if (size - start < kWord) [[unlikely]]
        inChunk = (std::uint64_t{1} << (size - start)) - 1;
      word.returns &= inChunk;
      if ((word.refused & inChunk) != 0 ||
          (word.lineFeeds & inChunk) != (word.returns << 1 | returnBefore))
        return false;
      returnBefore = word.returns >> (kWord - 1);
      listed += ListEnds(ends.data() + listed, static_cast<std::uint32_t>(start - part),
                         (word.commas & inChunk) | word.returns);
    }
    for (std::size_t i = 0; i < listed; ++i) {
      const char* const stop = base + part + ends[i];
      const char* const next = stop + 1 + (*stop == '\r');
      if (static_cast<std::size_t>(stop - at) > kMaxTextLength) return false;
      while (at != stop && IsLeadingBlank(*at)) ++at;
      const char* last = stop;
      while (last != at && last[-1] == ' ') --last;
      records[count++] = block->Field(at, last);
      if (count == records.size()) {
        ClassifyApart(outcome, records);
        count = 0;
      }
      at = next;
    }
  }
  if (returnBefore != 0 || at != base + size) return false;
  ClassifyApart(outcome, {records.data(), count});
  return true;
}

bool ClassifyChunkBaseline(std::string_view buffer, std::size_t size, ChunkOutcome& outcome) {
  return ClassifyWords<BytesOfWord>(buffer, size, outcome);
}

#if defined(CLOGSTAT_X86_DISPATCH)
[[CLOGSTAT_AVX2]] bool ClassifyChunkAvx2(std::string_view buffer, std::size_t size,
                                         ChunkOutcome& outcome) {
  return ClassifyWords<BytesOfWordAvx2>(buffer, size, outcome);
}

const ChunkClassification kClassifyChunk = HaveAvx2() ? ClassifyChunkAvx2 : ClassifyChunkBaseline;
#else
constexpr ChunkClassification kClassifyChunk = ClassifyChunkBaseline;
#endif

}  // namespace

bool ClassifyChunk(std::string_view buffer, std::size_t size, ChunkOutcome& outcome) {
  return kClassifyChunk(buffer, size, outcome);
}

std::vector<ChunkClassification> ChunkClassifications() {
#if defined(CLOGSTAT_X86_DISPATCH)
  if (HaveAvx2()) return {ClassifyChunkBaseline, ClassifyChunkAvx2};
#endif
  return {ClassifyChunkBaseline};
}

}  // namespace clogstat
