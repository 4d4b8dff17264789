#pragma once
// Reading numbers from text: the decimal form (blanks ignored inside, E or D
// exponents), the &H and &O radix forms and the type marks ! # % &.

#include <string_view>

namespace clogstat {

// The value in double precision; callers store it with ToSingle. A text with
// no digits gives 0. Raises "Overflow" beyond the double range and
// "Type mismatch" for a "%" or "&" mark the number does not satisfy.
double ParseNumber(std::string_view text);

}  // namespace clogstat
