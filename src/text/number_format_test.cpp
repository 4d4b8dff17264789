// FormatNumber against a second, independent reading of the number text: the
// exact decimal value of the single, built with big-number arithmetic, carried
// to 16 significant digits, then rounded to 7 and laid out by its own code.
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace clogstat {
namespace {

// A non-negative whole number in base 10^9, least significant limb first.
class BigNumber {
 public:
  explicit BigNumber(std::uint32_t value) : limbs_{value} {}  // value below 10^9

  // factor at most 2^30, so that a limb times it stays inside 64 bits.
  void Multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = limb * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    for (; carry != 0; carry /= kBase) limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
  }
  void MultiplyByPowerOfTwo(int count) {
    for (; count > 0; count -= 30) Multiply(std::uint64_t{1} << std::min(count, 30));
  }
  void MultiplyByPowerOfFive(int count) {
    for (; count > 0; count -= 13) Multiply(PowerOfFive(std::min(count, 13)));
  }
  // Nine digits a limb, then without the leading zeros.
  std::string Digits() const {
    std::string digits(9 * limbs_.size(), '0');
    char* end = digits.data() + digits.size();
    for (const std::uint32_t limb : limbs_) {
      char* start = end - 9;
      const char* written = std::to_chars(start, end, limb).ptr;
      std::rotate(start, start + (written - start), end);  // right-align, zeros first
      end = start;
    }
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  }

 private:
  static constexpr std::uint64_t kBase = 1000000000;
  static std::uint64_t PowerOfFive(int count) {
    std::uint64_t power = 1;
    while (count-- > 0) power *= 5;
    return power;
  }
  std::vector<std::uint32_t> limbs_;
};

// digits × 10^exponent, the digits without leading zeros.
struct Decimal {
  std::string digits;
  int exponent;
};

// The exact value of a positive finite single: m × 2^k is m × 5^-k × 10^k.
Decimal ExactValue(std::uint32_t bits) {
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  BigNumber n(biased == 0 ? fraction : fraction | 0x800000);
  const int k = (biased == 0 ? 1 : static_cast<int>(biased)) - 150;
  if (k >= 0)
    n.MultiplyByPowerOfTwo(k);
  else
    n.MultiplyByPowerOfFive(-k);
  return {n.Digits(), std::min(k, 0)};
}

// One unit more in the last digit; "999" becomes "1000".
std::string Increment(std::string digits) {
  int i = static_cast<int>(digits.size()) - 1;
  for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
  if (i < 0) return "1" + digits;
  ++digits[i];
  return digits;
}

// Keeps the first `keep` digits; roundUp decides from the digits dropped.
Decimal Cut(const Decimal& d, std::size_t keep, bool roundUp) {
  const std::string kept = d.digits.substr(0, keep);
  const int exponent = d.exponent + static_cast<int>(d.digits.size() - keep);
  return {roundUp ? Increment(kept) : kept, exponent};
}

// To 16 digits, to nearest; an exact half goes to the even digit.
Decimal RoundTo16(const Decimal& d) {
  if (d.digits.size() <= 16) return d;
  const char first = d.digits[16];
  const bool beyondHalf = d.digits.find_first_not_of('0', 17) != std::string::npos;
  const bool odd = (d.digits[15] - '0') % 2 == 1;
  return Cut(d, 16, first > '5' || (first == '5' && (beyondHalf || odd)));
}

// To 7 digits, an eighth digit of 5 or more adding a unit; no trailing zeros.
Decimal RoundTo7(Decimal d) {
  while (d.digits.size() < 8) d.digits += '0', --d.exponent;
  Decimal r = Cut(d, 7, d.digits[7] >= '5');
  while (r.digits.size() > 1 && r.digits.back() == '0') r.digits.pop_back(), ++r.exponent;
  return r;
}

// The digit at a power of ten, zero outside the digits.
char DigitAt(const Decimal& d, int power) {
  const int index = static_cast<int>(d.digits.size()) - 1 - (power - d.exponent);
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string ExponentLaid(const Decimal& d, int leading) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text.append(".").append(d.digits, 1);
  const std::string power = std::to_string(std::abs(leading));
  return text.append(leading < 0 ? "E-" : "E+").append(power.size() < 2 ? "0" : "").append(power);
}

std::string Laid(const Decimal& d) {
  const int leading = d.exponent + static_cast<int>(d.digits.size()) - 1;  // of the first digit
  if (d.exponent < -7 || leading >= 7) return ExponentLaid(d, leading);
  std::string text;
  for (int power = leading; power >= 0; --power) text += DigitAt(d, power);
  if (d.exponent < 0) text += '.';
  for (int power = -1; power >= d.exponent; --power) text += DigitAt(d, power);
  return text;
}

std::string Expected(std::uint32_t bits) {
  if ((bits & 0x7FFFFFFF) == 0) return " 0";
  std::string text(1, bits >> 31 ? '-' : ' ');
  return text.append(Laid(RoundTo7(RoundTo16(ExactValue(bits & 0x7FFFFFFF)))));
}

// Collects the bit patterns where FormatNumber and the slow reading differ.
class Comparison {
 public:
  void Check(std::uint32_t bits) {
    const std::string expected = Expected(bits);
    const std::string actual = FormatNumber(std::bit_cast<single>(bits));
    if (actual == expected) return;
    if (++mismatches_ <= 10)
      ADD_FAILURE() << std::hex << bits << ": " << actual << " instead of " << expected;
  }
  int mismatches() const { return mismatches_; }

 private:
  int mismatches_ = 0;
};

bool IsFinite(std::uint32_t bits) { return ((bits >> 23) & 0xFF) != 0xFF; }

TEST(NumberFormat, SlowReadingAgreesOnRandomSingles) {
  std::mt19937 random(20240611);
  Comparison comparison;
  for (int count = 0; count < 2000000;) {
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    if (!IsFinite(bits)) continue;
    comparison.Check(bits);
    ++count;
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

// Eight singles either side of each value, of both signs.
std::vector<std::uint32_t> Neighbourhoods(const std::vector<float>& centres) {
  std::vector<std::uint32_t> all;
  for (const float centre : centres) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(centre);
    for (std::uint32_t near = bits > 8 ? bits - 8 : 0; near <= bits + 8; ++near)
      if (IsFinite(near)) all.insert(all.end(), {near, near | 0x80000000u});
  }
  return all;
}

std::vector<float> Boundaries() {
  std::vector<float> centres;
  // Powers of ten, and the points from which the seven digits carry into them.
  for (int power = -45; power <= 38; ++power) {
    centres.push_back(std::strtof(("1e" + std::to_string(power)).c_str(), nullptr));
    centres.push_back(std::strtof(("9.9999995e" + std::to_string(power)).c_str(), nullptr));
  }
  centres.insert(centres.end(), {16777216.0f, 2.0f, 1234567.5f, 0x1p-149f, 0x1p-126f, 0x1p-127f,
                                 std::numeric_limits<float>::max(), 0.0f});
  return centres;
}

TEST(NumberFormat, SlowReadingAgreesAtBoundaries) {
  Comparison comparison;
  for (const std::uint32_t bits : Neighbourhoods(Boundaries())) comparison.Check(bits);
  EXPECT_EQ(comparison.mismatches(), 0);
}

TEST(NumberFormat, WholeNumberShortcutMatchesGeneralRule) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> whole(-9999999, 9999999);
  for (int i = 0; i < 200000; ++i) {
    const single value = static_cast<single>(i < 1000 ? i - 500 : whole(random));
    ASSERT_EQ(FormatNumber(value), FormatNumberGeneral(value)) << value;
    ASSERT_EQ(FormatPrintedNumber(value), FormatNumberGeneral(value) + ' ') << value;
  }
  for (const single value : {9999999.0f, -9999999.0f, 1e7f, 8388607.5f, -0.0f, 0.5f, 1e20f}) {
    EXPECT_EQ(FormatNumber(value), FormatNumberGeneral(value)) << value;
    EXPECT_EQ(FormatPrintedNumber(value), FormatNumberGeneral(value) + ' ') << value;
  }
}

}  // namespace
}  // namespace clogstat
