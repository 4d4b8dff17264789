#pragma once
// Reading numbers from text: the decimal form (blanks ignored inside, E or D
// exponents), the &H and &O radix forms and the type marks ! # % &.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace clogstat {

// The value in double precision; callers store it with ToSingle. A text with
// no digits gives 0. Raises "Overflow" beyond the double range (or, in the
// radix form, beyond 32 bits) and "Type mismatch" for a "%" or "&" mark the
// number does not satisfy. Only the first 255 bytes after the leading blanks
// are examined.
double ParseNumber(std::string_view text);

// The shortcut ParseNumber takes for the columns of the callers log: plain
// digits (at most 15) with blanks around them and nothing after them that
// could continue the number ("1041", " 2400", "300 b"). Nothing otherwise.
// The general rule's limit of 255 examined bytes needs no test here: within
// it or not, the digits and what follows them read the same. Inline: the
// scan reads two numbers from every caller's block.
inline std::optional<double> ParsePlainDigits(std::string_view text) {
  constexpr std::ptrdiff_t kLimit = 15;  // every such number is exact in a double
  const auto isLeadingBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && isLeadingBlank(*p)) ++p;
  const char* const digits = p;
  std::uint64_t value = 0;
  for (; p != end && isDigit(*p); ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
  if (p == digits || p - digits > kLimit) return std::nullopt;
  while (p != end && (isLeadingBlank(*p) || *p == '\r')) ++p;
  if (p != end) {
    const char c = *p;
    const char lower = static_cast<char>(c | 0x20);
    if (isDigit(c) || c == '.' || lower == 'e' || lower == 'd' || c == '%' || c == '&')
      return std::nullopt;  // the number may go on
  }
  return static_cast<double>(value);
}
// Whether every byte of the word under the mask (of whole bytes) is a
// digit; the word holds zeros outside it.
inline bool AllDigits(std::uint64_t word, std::uint64_t mask) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  return (word & kOnes * 0xF0) == (kOnes * '0' & mask) &&
         (((word & kOnes * 0x0F) + kOnes * 6) & kOnes * 0x10) == 0;
}
// The number the word's 8 bytes spell in decimal, byte 0 first: each a
// digit or a zero byte, which counts as the digit 0. Summed in pairs.
inline std::uint32_t WordDigitsValue(std::uint64_t word) {
  word = (word & 0x0F0F0F0F0F0F0F0F) * 2561 >> 8;
  word = (word & 0x00FF00FF00FF00FF) * 6553601 >> 16;
  word = (word & 0x0000FFFF0000FFFF) * 42949672960001 >> 32;
  return static_cast<std::uint32_t>(word);
}
// The same shortcut for a column of at most 7 bytes at p, read as one word
// (8 bytes from p must be readable; those past the column do not count):
// blanks (spaces only), then digits, then nothing, blanks or one byte that
// cannot continue the number. Nothing otherwise, also where
// ParsePlainDigits would give a value; the caller then takes the exact way.
inline std::optional<std::uint32_t> ParseColumnDigits(const char* p, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = kOnes * 0x80;
  constexpr std::uint64_t kLow = kOnes * 0x7F;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // A high bit for each byte of the column that is a digit, and for each that is a blank.
  const std::uint64_t inColumn = kHigh & ((std::uint64_t{1} << size * 8) - 1);
  const std::uint64_t atLeastZero = (word | kHigh) - kOnes * '0';
  const std::uint64_t aboveNine = (word & kLow) + kOnes * (0x80 - '9' - 1);
  const std::uint64_t digits = atLeastZero & ~aboveNine & ~word & inColumn;
  const std::uint64_t blankBits = word ^ (kOnes * ' ');
  const std::uint64_t blanks = ~(((blankBits & kLow) + kLow) | blankBits) & inColumn;
  const std::uint64_t others = inColumn & ~digits & ~blanks;
  // The first digit, the first byte after the digits, the first byte after the blanks that follow.
  const std::uint64_t leading = ~blanks & kHigh;
  const int first = std::countr_zero(leading) / 8;
  if (first >= static_cast<int>(size) || (digits >> first * 8 & 0x80) == 0) return std::nullopt;
  // The byte past the column is no digit, so the digits end in the word.
  const int length = std::countr_zero((~digits & kHigh) >> first * 8) / 8;
  const int after = first + length;
  if (after < static_cast<int>(size)) {
    const std::uint64_t rest = (others | digits) >> after * 8 << after * 8;
    if (rest != 0) {
      const char c = p[std::countr_zero(rest) / 8];
      const char lower = static_cast<char>(c | 0x20);
      if ((c >= '0' && c <= '9') || c == '.' || lower == 'e' || lower == 'd' || c == '%' ||
          c == '&' || c == '\t' || c == '\n' || c == '\r')
        return std::nullopt;  // the number may go on, or the exact way decides
    }
  }
  // The digits moved up to the word's top, zeros below them.
  return WordDigitsValue((word >> first * 8 & (~std::uint64_t{0} >> (8 - length) * 8))
                         << (8 - length) * 8);
}
// The general rule alone, without the shortcut; ParseNumber gives the same.
double ParseNumberGeneral(std::string_view text);

}  // namespace clogstat
