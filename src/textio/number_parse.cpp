/*
 * Turns the start of a text into a double. ParseNumber drops the leading blanks, cuts the rest to
 * 255 bytes and hands it to ReadRadix when it begins with '&', otherwise to DecimalReader, which
 * gathers the number without its blanks for strtod. Both stop at the first character that cannot
 * continue the number and have it checked as a type mark; what follows has no effect.
 */
#include "textio/number_parse.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "textio/failure.h"

namespace clogstat {
namespace {

constexpr std::size_t kExaminedBytes = 255;

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsInnerBlank(char c) { return IsLeadingBlank(c) || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The type mark after a number; plainWhole: written without point or exponent.
void CheckTypeMark(char mark, bool plainWhole, double value) {
  // With this mark "12%" passes, while "12.0%" (a point) and "40000%" (beyond 16 bits) raise.
  if (mark == '%' && !(plainWhole && value >= -32768 && value <= 32767))
    Raise(FailureCode::TypeMismatch);
  if (mark == '&' && !(plainWhole && value >= -2147483648.0 && value <= 2147483647.0))
    Raise(FailureCode::TypeMismatch);
}

// The decimal form; blanks inside the number are passed over.
class DecimalReader {
 public:
  explicit DecimalReader(std::string_view text) : text_(text) {}

  double Read() {
    std::string number;
    if (Accept('+') || Accept('-')) number.push_back(text_[pos_ - 1]);
    const bool anyDigits = Digits(number, true);
    // A D is stored as "e", since strtod knows no D exponent: "1D5" becomes "1e5".
    if (Accept('E') || Accept('e') || Accept('D') || Accept('d')) {
      plainWhole_ = false;
      std::string exponent = "e";
      if (Accept('+') || Accept('-')) exponent.push_back(text_[pos_ - 1]);
      if (Digits(exponent, false)) number += exponent;  // a bare letter is exponent 0
    }
    SkipBlanks();
    // Leaves before the mark is looked at, so "-" or "%" alone gives 0 without a failure.
    if (!anyDigits) return 0;
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value)) Raise(FailureCode::Overflow);
    if (pos_ < text_.size()) CheckTypeMark(text_[pos_], plainWhole_, value);
    return value;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && IsInnerBlank(text_[pos_])) ++pos_;
  }
  bool Accept(char c) {
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Digits, with one decimal point among them when the mantissa is read.
  bool Digits(std::string& out, bool mantissa) {
    bool any = false;
    bool point = false;
    // Blanks are skipped before each look, so "1 0 4" reads as 104; a second point ends the
    // number, so "1.2.3" reads as 1.2.
    for (SkipBlanks(); pos_ < text_.size(); ++pos_, SkipBlanks()) {
      const char c = text_[pos_];
      if (IsDigit(c)) {
        any = true;
      } else if (mantissa && c == '.' && !point) {
        point = true;
        plainWhole_ = false;
      } else {
        break;
      }
      out.push_back(c);
    }
    return any;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  bool plainWhole_ = true;
};

double ReadRadix(std::string_view text) {
  std::size_t pos = 1;
  // Octal unless an H follows, with or without the O: "&17" and "&O17" both give 15.
  int base = 8;
  if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) base = 16, ++pos;
  else if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) ++pos;
  std::uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    int digit = IsDigit(c) ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : 99;
    if (digit >= base) break;
    value = value * base + digit;
    // Tested after each digit, so the value is below 2^32 before the next multiplication and
    // cannot wrap in 64 bits.
    if (value > 0xFFFFFFFFull) Raise(FailureCode::Overflow);
  }
  // Up to four hexadecimal digits' worth is taken as a signed 16-bit number, more as 32-bit:
  // &HFFFF is -1, &H10000 is 65536 and &HFFFFFFFF is -1 again.
  const double signedValue = value <= 0xFFFF ? static_cast<std::int16_t>(value)
                                             : static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  if (pos < text.size()) CheckTypeMark(text[pos], true, signedValue);
  return signedValue;
}

}  // namespace

double ParseNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsLeadingBlank(text[start])) ++start;
  text = text.substr(start, kExaminedBytes);
  if (!text.empty() && text[0] == '&') return ReadRadix(text);
  return DecimalReader(text).Read();
}

}  // namespace clogstat
