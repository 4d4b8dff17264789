#include "text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "text/failure.h"

namespace clogstat {
namespace {

constexpr int kKeptDigits = 7;

// The magnitude rounded to 7 significant digits: digits without trailing
// zeros, and the power of ten of the last one.
struct Rounded {
  char digits[kKeptDigits];
  int count;
  int lastExponent;
};

// Adds one unit in the seventh digit; a carry out of the first digit makes
// the digits "1000000" one power of ten higher.
void RoundUp(Rounded& r, int& exponent) {
  int i = kKeptDigits - 1;
  while (i >= 0 && r.digits[i] == '9') r.digits[i--] = '0';
  if (i >= 0) {
    ++r.digits[i];
  } else {
    r.digits[0] = '1';
    ++exponent;
  }
}

// The 16-significant-digit expansion, correctly rounded from the exact value:
// "d.ddddddddddddddde+XX", the eighth digit and the exponent at fixed places.
constexpr int kEighthDigitAt = 8;
constexpr int kExponentAt = 18;

// Rounds the expansion of the magnitude at its eighth digit, halves up.
Rounded RoundToSevenDigits(double magnitude) {
  char expansion[32] = {};
  std::to_chars(expansion, std::end(expansion), magnitude, std::chars_format::scientific, 15);
  Rounded r{};
  r.digits[0] = expansion[0];
  std::copy(expansion + 2, expansion + kEighthDigitAt, r.digits + 1);
  int exponent = std::atoi(expansion + kExponentAt);
  if (expansion[kEighthDigitAt] >= '5') RoundUp(r, exponent);
  r.count = kKeptDigits;
  while (r.count > 1 && r.digits[r.count - 1] == '0') --r.count;
  r.lastExponent = exponent - r.count + 1;
  return r;
}

std::string_view Digits(const Rounded& r) { return {r.digits, static_cast<std::size_t>(r.count)}; }

Text ExponentForm(const Rounded& r) {
  const int shown = r.lastExponent + r.count - 1;
  Text out(1, r.digits[0]);
  if (r.count > 1) out.append(".").append(Digits(r).substr(1));
  const int size = std::abs(shown);  // at most 45 for a single
  const char exponent[] = {'E', shown < 0 ? '-' : '+', static_cast<char>('0' + size / 10),
                           static_cast<char>('0' + size % 10)};
  return out.append(exponent, sizeof exponent);
}

Text FixedForm(const Rounded& r) {
  const std::string_view digits = Digits(r);
  const int p = r.lastExponent + r.count;  // digits before the point
  if (p <= 0) return Text(".").append(static_cast<std::size_t>(-p), '0').append(digits);
  if (p >= r.count) return Text(digits).append(static_cast<std::size_t>(r.lastExponent), '0');
  const auto whole = static_cast<std::size_t>(p);
  return Text(digits.substr(0, whole)).append(".").append(digits.substr(whole));
}

char SignOf(single value) { return value < 0 ? '-' : ' '; }

// Whole numbers below 10^7 are their own seven digits: the common case
// (counters, caller numbers, speeds), written without the general rule,
// straight into the text with the blank of the printed form when asked.
enum class Form { Number, Printed };
Text WholeNumberText(char sign, std::uint32_t magnitude, Form form) {
  int digits = 1;
  for (std::uint32_t power = 10; digits < kKeptDigits && magnitude >= power; power *= 10) ++digits;
  Text text(1 + kKeptDigits + 1, ' ');  // room for the longest, in place: no copy
  char* p = text.data();
  *p = sign;
  for (int i = digits; i > 0; --i, magnitude /= 10) p[i] = static_cast<char>('0' + magnitude % 10);
  text.resize(static_cast<std::size_t>(1 + digits + (form == Form::Printed ? 1 : 0)));
  return text;
}

// The whole number of the value when it is one below 10^7.
std::optional<std::uint32_t> SmallWholeNumber(single value) {
  const single magnitude = std::fabs(value);
  if (!(magnitude < 1e7f)) return std::nullopt;
  const auto whole = static_cast<std::uint32_t>(magnitude);
  if (static_cast<single>(whole) != magnitude) return std::nullopt;
  return whole;
}

}  // namespace

Text FormatNumberGeneral(single value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!std::isfinite(magnitude)) Raise(FailureCode::Overflow);
  if (magnitude == 0) return " 0";
  const Rounded r = RoundToSevenDigits(magnitude);
  const bool exponentForm = std::abs(r.lastExponent) > 7 || r.lastExponent + r.count > 7;
  return SignOf(value) + (exponentForm ? ExponentForm(r) : FixedForm(r));
}

Text FormatNumber(single value) {
  if (const auto whole = SmallWholeNumber(value))
    return WholeNumberText(SignOf(value), *whole, Form::Number);
  return FormatNumberGeneral(value);
}

Text FormatPrintedNumber(single value) {
  if (const auto whole = SmallWholeNumber(value))
    return WholeNumberText(SignOf(value), *whole, Form::Printed);
  Text text = FormatNumberGeneral(value);
  text.push_back(' ');
  return text;
}

}  // namespace clogstat
