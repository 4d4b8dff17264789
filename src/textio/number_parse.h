#pragma once
// Reading numbers from text: the decimal form (blanks ignored inside, E or D
// exponents), the &H and &O radix forms and the type marks ! # % &.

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
std::optional<double> ParsePlainDigits(std::string_view text);
// The general rule alone, without the shortcut; ParseNumber gives the same.
double ParseNumberGeneral(std::string_view text);

}  // namespace clogstat
