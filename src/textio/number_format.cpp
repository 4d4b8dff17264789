#include "textio/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace clogstat {
namespace {

// The magnitude rounded to 7 significant digits: digits (no trailing zeros)
// and the power of ten of the last digit.
struct Rounded {
  std::string digits;
  int lastExponent;
};

// Rounds the 16-significant-digit expansion of the value, as the number rule
// requires, rather than the exact binary value.
Rounded RoundToSevenDigits(double magnitude) {
  char expansion[40];
  std::snprintf(expansion, sizeof expansion, "%.15e", magnitude);
  std::string digits{expansion[0]};
  digits.append(expansion + 2, 6);
  int exponent = std::atoi(expansion + 18);
  if (expansion[8] >= '5') {
    int i = 6;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent - static_cast<int>(digits.size()) + 1};
}

Text ExponentForm(const Rounded& r) {
  const int n = static_cast<int>(r.digits.size());
  const int shown = r.lastExponent + n - 1;
  Text out{r.digits[0]};
  if (n > 1) out.append(".").append(r.digits, 1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", shown < 0 ? '-' : '+', std::abs(shown));
  return out.append(exponent);
}

Text FixedForm(const Rounded& r) {
  const int n = static_cast<int>(r.digits.size());
  const int p = r.lastExponent + n;
  if (p <= 0) return Text(".").append(static_cast<std::size_t>(-p), '0').append(r.digits);
  if (p >= n) return Text(r.digits).append(static_cast<std::size_t>(r.lastExponent), '0');
  return Text(r.digits, 0, p).append(".").append(r.digits, p);
}

}  // namespace

Text FormatNumber(single value) {
  const char sign = value < 0 ? '-' : ' ';
  const double magnitude = std::fabs(static_cast<double>(value));
  // Whole numbers below 10^7 print as themselves: the common case, made cheap.
  if (magnitude < 1e7 && magnitude == std::floor(magnitude)) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%c%ld", sign, static_cast<long>(magnitude));
    return Text(digits, static_cast<std::size_t>(length));
  }
  const Rounded rounded = RoundToSevenDigits(magnitude);
  const int n = static_cast<int>(rounded.digits.size());
  const bool exponentForm = std::abs(rounded.lastExponent) > 7 || rounded.lastExponent + n > 7;
  return sign + (exponentForm ? ExponentForm(rounded) : FixedForm(rounded));
}

Text FormatPrintedNumber(single value) { return FormatNumber(value) + ' '; }

}  // namespace clogstat
