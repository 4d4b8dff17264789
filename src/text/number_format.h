#pragma once
// The text forms of numbers, as the console and every written file show them.

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "text/number.h"
#include "text/text.h"

namespace clogstat {

// The number text: "-" or a blank, then at most 7 significant digits, in
// exponent form ("1.234568E+07", "1E-08") beyond the limits. A value that is
// not finite raises "Overflow" (no stored single is one).
Text FormatNumber(single value);
// The number text followed by one blank: the form of every printed number.
Text FormatPrintedNumber(single value);
// The length of the printed form of a whole number below 10^7, which prints
// as its digits; 0 for any other value. Inline: the scan asks it of every
// caller it notes apart.
inline int WholePrintedLength(single value) {
  const single magnitude = std::fabs(value);
  if (!(magnitude < 1e7f)) return 0;
  const auto whole = static_cast<std::uint32_t>(magnitude);
  if (static_cast<single>(whole) != magnitude) return 0;
  int length = 3;  // sign, one digit, blank
  for (std::uint32_t power : {10, 100, 1000, 10000, 100000, 1000000}) length += whole >= power;
  return length;
}

// The general rule alone, without the shortcut for whole numbers below 10^7;
// FormatNumber gives the same bytes. For the tests of that shortcut.
Text FormatNumberGeneral(single value);

}  // namespace clogstat
