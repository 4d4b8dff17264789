#include "text/number_parse.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#include "text/failure.h"

namespace clogstat {
namespace {

constexpr std::size_t kExaminedBytes = 255;
constexpr std::uint64_t kRadixLimit = 0xFFFFFFFF;

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsInnerBlank(char c) { return IsLeadingBlank(c) || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return static_cast<char>(c | 0x20); }

// After the leading blanks, at most 255 bytes take part in the reading.
std::string_view Examined(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsLeadingBlank(text[start])) ++start;
  return text.substr(start, kExaminedBytes);
}

// How a number was written: the marks % and & take only plain digits.
enum class Written { PlainDigits, PointOrExponent };

// The type mark after a number.
void CheckTypeMark(char mark, Written written, double value) {
  const bool plain = written == Written::PlainDigits;
  if (mark == '%' && !(plain && value >= -32768 && value <= 32767))
    Raise(FailureCode::TypeMismatch);
  if (mark == '&' && !(plain && value >= -2147483648.0 && value <= 2147483647.0))
    Raise(FailureCode::TypeMismatch);
}

// The decimal form; blanks inside the number are passed over.
class DecimalReader {
 public:
  explicit DecimalReader(std::string_view text) : text_(text) {}

  double Read() {
    std::string number;
    AcceptSign(number);
    const bool anyDigits = Digits(number, Part::Mantissa);
    if (Accept('E') || Accept('e') || Accept('D') || Accept('d')) ReadExponent(number);
    SkipBlanks();
    if (!anyDigits) return 0;
    const double value = Convert(number);
    if (pos_ < text_.size()) CheckTypeMark(text_[pos_], written_, value);
    return value;
  }

 private:
  enum class Part { Mantissa, Exponent };

  // The digits read as the nearest double, whatever the process's locale.
  // The mantissa alone (at most 255 bytes) lies well inside the double range,
  // so a value beyond it is too large with a positive exponent ("Overflow")
  // and too small, zero, with a negative one.
  double Convert(const std::string& number) const {
    const bool negative = number.front() == '-';
    const char* first = number.data() + (number.front() == '+' || negative);
    double magnitude = 0;
    const auto [end, error] = std::from_chars(first, number.data() + number.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
      if (!negativeExponent_) Raise(FailureCode::Overflow);
      magnitude = 0;
    }
    return negative ? -magnitude : magnitude;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsInnerBlank(text_[pos_])) ++pos_;
  }
  bool Accept(char c) {
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  void AcceptSign(std::string& out) {
    if (Accept('+') || Accept('-')) out.push_back(text_[pos_ - 1]);
  }
  // An exponent letter without digits counts as exponent 0.
  void ReadExponent(std::string& number) {
    written_ = Written::PointOrExponent;
    std::string exponent = "e";
    AcceptSign(exponent);
    if (!Digits(exponent, Part::Exponent)) return;
    number += exponent;
    negativeExponent_ = exponent[1] == '-';
  }
  // Digits, with one decimal point among them in the mantissa.
  bool Digits(std::string& out, Part part) {
    bool any = false;
    bool point = false;
    for (SkipBlanks(); pos_ < text_.size(); ++pos_, SkipBlanks()) {
      const char c = text_[pos_];
      if (IsDigit(c)) {
        any = true;
      } else if (part == Part::Mantissa && c == '.' && !point) {
        point = true;
        written_ = Written::PointOrExponent;
      } else {
        break;
      }
      out.push_back(c);
    }
    return any;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  Written written_ = Written::PlainDigits;
  bool negativeExponent_ = false;
};

// The value of one digit in the base, or the base itself when it is none.
unsigned RadixDigit(char c, unsigned base) {
  unsigned digit = base;
  if (IsDigit(c)) digit = static_cast<unsigned>(c - '0');
  if (Lower(c) >= 'a' && Lower(c) <= 'f') digit = static_cast<unsigned>(Lower(c) - 'a' + 10);
  return digit < base ? digit : base;
}

// Up to 65535 a signed 16-bit number, above that a signed 32-bit one.
double RadixValue(std::uint64_t value) {
  if (value <= 0xFFFF) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// "&H1F", "&O17" or "&17"; blanks are not passed over in this form.
double ReadRadix(std::string_view text) {
  std::size_t pos = 1;
  unsigned base = 8;
  if (pos < text.size() && Lower(text[pos]) == 'h') base = 16;
  if (pos < text.size() && (Lower(text[pos]) == 'h' || Lower(text[pos]) == 'o')) ++pos;
  std::uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const unsigned digit = RadixDigit(text[pos], base);
    if (digit == base) break;
    value = value * base + digit;
    if (value > kRadixLimit) Raise(FailureCode::Overflow);
  }
  const double result = RadixValue(value);
  if (pos < text.size()) CheckTypeMark(text[pos], Written::PlainDigits, result);
  return result;
}

}  // namespace

double ParseNumberGeneral(std::string_view text) {
  text = Examined(text);
  if (!text.empty() && text[0] == '&') return ReadRadix(text);
  return DecimalReader(text).Read();
}

double ParseNumber(std::string_view text) {
  if (const std::optional<double> plain = ParsePlainDigits(text)) return *plain;
  return ParseNumberGeneral(text);
}

}  // namespace clogstat
