#pragma once
// The text forms of numbers, as the console and every written file show them.

#include "textio/number.h"
#include "textio/text.h"

namespace clogstat {

// The number text: "-" or a blank, then at most 7 significant digits, in
// exponent form ("1.234568E+07", "1E-08") beyond the limits. The value must
// be finite.
Text FormatNumber(single value);
// The number text followed by one blank: the form of every printed number.
Text FormatPrintedNumber(single value);

}  // namespace clogstat
