#pragma once
// The first 16 bytes of a record as two words, byte k of the record in bits
// 8k to 8k + 7 of its word, zeros past the record's end. Every record test
// reads only these bytes, so a test of a fixed text at a fixed column is one
// masked comparison. A text of the tests holds no byte 0, so a record that
// ends before a test's last column never passes it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/padded_text.h"

namespace clogstat {

// A text that a record holds from a column on (from 1; the text ends by
// column 16).
struct HeadPattern {
  constexpr HeadPattern() = default;
  constexpr HeadPattern(std::size_t column, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t at = column - 1 + i;
      const unsigned shift = at % 8 * 8;
      mask[at / 8] |= std::uint64_t{0xFF} << shift;
      bits[at / 8] |= std::uint64_t{static_cast<unsigned char>(text[i])} << shift;
    }
  }
  std::uint64_t mask[2] = {};
  std::uint64_t bits[2] = {};
};

class RecordHead {
 public:
  // The record is followed by the padding of PaddedText, so a word is read
  // whole whatever the length, and the bytes past the record's end masked
  // off. Most records fill both words, so the branches are seldom missed.
  explicit RecordHead(PaddedText padded) {
    const std::string_view record = padded.text();
    const char* p = record.data();
    const std::size_t n = record.size();
    if (n >= 16) {
      words_[0] = Load(p);
      words_[1] = Load(p + 8);
    } else if (n >= 8) {
      words_[0] = Load(p);
      words_[1] = Load(p + 8) & BytesMask(n - 8);
    } else {
      words_[0] = Load(p) & BytesMask(n);
    }
  }

  // A field cut from a chunk (chunk_classifier.h), followed up to its 16th
  // byte by its trailing blanks, the byte that ended it (a comma or a
  // carriage return) and the next field: both words read whole, unmasked.
  // A text from column 1 that holds neither end byte and does not end in a
  // blank reads the same from it (past the field's end it would meet the
  // end byte); a text from a later column needs the field to reach it.
  static RecordHead OfChunkField(PaddedText padded) {
    RecordHead head;
    head.words_[0] = Load(padded.text().data());
    head.words_[1] = Load(padded.text().data() + 8);
    return head;
  }

  bool Matches(const HeadPattern& pattern) const {
    return (((words_[0] & pattern.mask[0]) ^ pattern.bits[0]) |
            ((words_[1] & pattern.mask[1]) ^ pattern.bits[1])) == 0;
  }

 private:
  // The mask of a word's first count bytes, of 0 to 8.
  static std::uint64_t BytesMask(std::size_t count) {
    const std::uint64_t all = ~std::uint64_t{0} >> ((64 - count * 8) % 64);
    return all & (std::uint64_t{0} - (count != 0));
  }
  static std::uint64_t Load(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }

  RecordHead() = default;

  std::uint64_t words_[2] = {};
};

}  // namespace clogstat
