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

// The bytes of a word that end a common field (a comma or a carriage
// return), and those where the common field does not apply: a double
// quote, a byte 0 or 26, a carriage return without a line feed after it, a
// line feed after any other byte. The byte after the word is read too, so
// a whole word must lie before the chunk's last byte.
struct WordBytes {
  std::uint64_t ends = 0;
  std::uint64_t refused = 0;
};

bool EndsField(char c) { return c == ',' || c == '\r'; }
bool IsRefused(char c) { return c == '"' || c == 0 || c == kEndOfData; }

// The same for the first bytes of a word from p, each of the first paired
// of them checked with the byte after it.
WordBytes BytesOfFirst(const char* p, std::size_t bytes, std::size_t paired) {
  WordBytes word;
  for (std::size_t i = 0; i < bytes; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const bool unpaired = i < paired && (p[i] == '\r') != (p[i + 1] == '\n');
    word.ends |= EndsField(p[i]) ? bit : 0;
    word.refused |= IsRefused(p[i]) || unpaired ? bit : 0;
  }
  return word;
}

// The bytes of a word that reaches the chunk's last byte, of which there
// are bytes from p: the byte past the end is no part of a pair (a carriage
// return there ends a field past the chunk, which refuses it).
WordBytes BytesOfLastWord(const char* p, std::size_t bytes) {
  return BytesOfFirst(p, bytes, bytes - 1);
}

WordBytes BytesOfWord(const char* p) {
#if defined(CLOGSTAT_SSE2)
  WordBytes word;
  for (std::size_t i = 0; i < kWord; i += 16) {
    const auto load = [](const char* q) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    const __m128i bytes = load(p + i);
    const auto hits = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    const auto bits = [&](__m128i set) -> std::uint64_t {
      return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(set))} << i;
    };
    const __m128i unpaired =
        _mm_xor_si128(hits('\r'), _mm_cmpeq_epi8(load(p + i + 1), _mm_set1_epi8('\n')));
    word.ends |= bits(_mm_or_si128(hits(','), hits('\r')));
    word.refused |= bits(
        _mm_or_si128(_mm_or_si128(unpaired, hits('"')), _mm_or_si128(hits(0), hits(kEndOfData))));
  }
  return word;
#else
  return BytesOfFirst(p, kWord, kWord);
#endif
}

#if defined(CLOGSTAT_X86_DISPATCH)
// The same, 32 bytes at a time, for processors with AVX2.
[[CLOGSTAT_AVX2]] inline std::uint64_t Bits32(__m256i hits, std::size_t shift) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hits)))
         << shift;
}

[[CLOGSTAT_AVX2]] inline __m256i Load32(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

[[CLOGSTAT_AVX2]] inline __m256i Hits32(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

[[CLOGSTAT_AVX2]] inline WordBytes BytesOfWordAvx2(const char* p) {
  WordBytes word;
  for (std::size_t i = 0; i < kWord; i += 32) {
    const __m256i bytes = Load32(p + i);
    const __m256i unpaired = _mm256_xor_si256(Hits32(bytes, '\r'), Hits32(Load32(p + i + 1), '\n'));
    word.ends |= Bits32(_mm256_or_si256(Hits32(bytes, ','), Hits32(bytes, '\r')), i);
    word.refused |=
        Bits32(_mm256_or_si256(_mm256_or_si256(unpaired, Hits32(bytes, '"')),
                               _mm256_or_si256(Hits32(bytes, 0), Hits32(bytes, kEndOfData))),
               i);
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
// and nowhere else; a field runs from the byte after the last comma or
// line end to the next.
template <WordBytes (*kBytesOfWord)(const char*)>
[[gnu::always_inline]] inline bool ClassifyWords(std::string_view buffer, std::size_t size,
                                                 ChunkOutcome& outcome) {
  const std::optional<PaddedBlock> block = PaddedBlock::Within(buffer, size);
  if (!block) return false;
  const char* const base = block->data();
  if (size != 0 && base[0] == '\n') return false;
  std::array<PaddedText, kRecordsAtOnce> records;
  std::size_t count = 0;
  std::array<std::uint32_t, kEndsRoom> ends;
  const char* at = base;  // where the next field begins
  for (std::size_t part = 0; part < size; part += kPartWords * kWord) {
    const std::size_t partEnd = std::min(size, part + kPartWords * kWord);
    std::size_t listed = 0;
    for (std::size_t start = part; start < partEnd; start += kWord) {
      // Only the last word reaches the chunk's last byte.
      const WordBytes word = size - start > kWord ? kBytesOfWord(base + start)
                                                  : BytesOfLastWord(base + start, size - start);
      if (word.refused != 0) return false;
      listed += ListEnds(ends.data() + listed, static_cast<std::uint32_t>(start - part), word.ends);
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
  if (at != base + size) return false;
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
