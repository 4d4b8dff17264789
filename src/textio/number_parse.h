#pragma once
// Reading numbers from text: the decimal form (blanks ignored inside, E or D
// exponents), the &H and &O radix forms and the type marks ! # % &.

#include <cstddef>
#include <cstdint>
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
// The general rule alone, without the shortcut; ParseNumber gives the same.
double ParseNumberGeneral(std::string_view text);

}  // namespace clogstat
