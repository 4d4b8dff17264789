// The worked examples of the number forms and text operations, and what each
// operation raises, as one table: expression, then what it gives.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "text/failure.h"
#include "text/number.h"
#include "text/number_format.h"
#include "text/number_parse.h"
#include "text/text.h"

namespace clogstat {
namespace {

// These overloads turn each result type into text, so one table can hold texts, truths and
// numbers. A float goes to the double overload, because that promotion is preferred to a
// conversion to int or bool.
std::string Shown(std::string_view text) { return std::string(text); }
std::string Shown(bool truth) { return truth ? "true" : "false"; }
std::string Shown(int whole) { return std::to_string(whole); }
// The shortest digits that name the double exactly.
std::string Shown(double value) {
  // The shortest exact form of a double takes at most 24 characters, as in
  // -2.2250738585072014e-308, so 32 are enough. to_chars writes no closing zero; its end pointer
  // sets the string's length.
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, std::end(buffer), value).ptr);
}

// One row: an expression's source text, a deferred call that computes and shows it, and the text
// wanted. EXAMPLE's lambda captures nothing, so expressions draw on names at namespace scope, such
// as Third and kLongest.
struct Example {
  const char* expression;
  std::function<std::string()> compute;
  const char* expected;
};
// clang-format off
#define EXAMPLE(expression, expected) Example{#expression, [] { return Shown(expression); }, expected}
// clang-format on

// What the expression gives, or "raises <message>".
std::string Outcome(const Example& example) {
  try {
    // The expression runs here and not while the table is built, so a RunFailure it raises becomes
    // a text to compare. An exception of another type passes through.
    return example.compute();
  } catch (const RunFailure& failure) {
    return "raises " + std::string(failure.message());
  }
}

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row, labelled
// with its expression.
void ExpectAll(std::initializer_list<Example> examples) {
  for (const Example& example : examples)
    EXPECT_EQ(Outcome(example), example.expected) << example.expression;
}

// The single nearest to 1/3 is about 0.33333334, which the table expects to see cut to seven
// digits as .3333333.
single Third() { return ToSingle(Divide(1, 3)); }
single TwoThirds() { return ToSingle(Divide(2, 3)); }
// This is 2 - 2^-23, about 1.99999988: rounding to seven digits carries through all the nines, so
// the table expects " 2".
const single kLargestBelowTwo = std::nextafter(2.0f, 0.0f);

// Two rules for halves meet here: FormatNumber takes 1234568.5 up to 1234569, while RoundToInt
// goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The whole number 1234567 has seven
// digits and stays plain; 10000000 has eight and takes the exponent form. Four hexadecimal digits
// read as a signed 16-bit value: &HFFFF is 65535 - 65536 = -1.
TEST(TextForms, WorkedExamples) {
  ExpectAll({
      EXAMPLE(FormatPrintedNumber(0), " 0 "),
      EXAMPLE(FormatPrintedNumber(0.5f), " .5 "),
      EXAMPLE(FormatPrintedNumber(12), " 12 "),
      EXAMPLE(FormatPrintedNumber(100), " 100 "),
      EXAMPLE(FormatPrintedNumber(-3), "-3 "),
      EXAMPLE(FormatPrintedNumber(1.5f), " 1.5 "),
      EXAMPLE(FormatPrintedNumber(5), " 5 "),
      EXAMPLE(FormatPrintedNumber(1234567), " 1234567 "),
      EXAMPLE(FormatPrintedNumber(12345678), " 1.234568E+07 "),
      EXAMPLE(FormatPrintedNumber(10000000), " 1E+07 "),
      EXAMPLE(FormatPrintedNumber(1E+20f), " 1E+20 "),
      EXAMPLE(FormatNumber(Third()), " .3333333"),
      EXAMPLE(FormatNumber(TwoThirds()), " .6666667"),
      EXAMPLE(FormatNumber(0.1f), " .1"),
      EXAMPLE(FormatNumber(-0.25f), "-.25"),
      EXAMPLE(FormatNumber(-0.0f), " 0"),
      EXAMPLE(FormatNumber(1.5f), " 1.5"),
      EXAMPLE(FormatNumber(10), " 10"),
      EXAMPLE(FormatNumber(0.001f), " .001"),
      EXAMPLE(FormatNumber(1234567.5f), " 1234568"),
      EXAMPLE(FormatNumber(1234568.5f), " 1234569"),  // halves go up, not to even
      EXAMPLE(FormatNumber(16777216), " 1.677722E+07"),
      EXAMPLE(FormatNumber(1E-7f), " .0000001"),
      EXAMPLE(FormatNumber(1E-8f), " 1E-08"),
      EXAMPLE(FormatNumber(0.000001234f), " 1.234E-06"),
      EXAMPLE(FormatNumber(123456.78f), " 123456.8"),
      EXAMPLE(FormatNumber(kLargestBelowTwo), " 2"),
      EXAMPLE(ParseNumber(""), "0"),
      EXAMPLE(ParseNumber("abc"), "0"),
      EXAMPLE(ParseNumber("-"), "0"),
      EXAMPLE(ParseNumber("  42  "), "42"),
      EXAMPLE(ParseNumber("1 2 3"), "123"),
      EXAMPLE(ParseNumber("12,345"), "12"),
      EXAMPLE(ParseNumber(".5"), "0.5"),
      EXAMPLE(ParseNumber("+7"), "7"),
      EXAMPLE(ParseNumber("1e3"), "1000"),
      EXAMPLE(ParseNumber("2D2"), "200"),
      EXAMPLE(ParseNumber("12E"), "12"),
      EXAMPLE(ParseNumber("1.2.3"), "1.2"),
      EXAMPLE(ParseNumber("5-"), "5"),
      EXAMPLE(ParseNumber("&H1F"), "31"),
      EXAMPLE(ParseNumber("&HFFFF"), "-1"),
      EXAMPLE(ParseNumber("&H8000"), "-32768"),
      EXAMPLE(ParseNumber("12%"), "12"),
      EXAMPLE(ParseNumber("1.5%"), "raises Type mismatch"),
      EXAMPLE(ToSingle(ParseNumber("1.234568E+07 ")), "12345680"),
      EXAMPLE(RoundToInt(2.5), "2"),
      EXAMPLE(RoundToInt(3.5), "4"),
      EXAMPLE(RoundToInt(-2.5), "-2"),
      EXAMPLE(RoundToInt(1.5), "2"),
      EXAMPLE(RoundToInt(2.4999), "2"),
      EXAMPLE(RoundToInt(32767.5), "raises Overflow"),
      EXAMPLE(Floor(2.9), "2"),
      EXAMPLE(Floor(-0.5), "-1"),
      EXAMPLE(Floor(-2.5), "-3"),
      EXAMPLE(MidText("ABCDE", 4, 5), "DE"),
      EXAMPLE(MidText("ABCDE", 6, 1), ""),
      EXAMPLE(MidText("", 1, 3), ""),
      EXAMPLE(MidText("ABCDE", 0, 1), "raises Illegal function call"),
      EXAMPLE(LeftText("ABC", 4) == "ABC", "true"),
      EXAMPLE(LeftText("ABCD", 4) == "ABC", "false"),
      EXAMPLE(LeftText("ABCD", 3) == "ABC", "true"),
      EXAMPLE(RightText("  150", 3), "150"),
      EXAMPLE(RightText("7", 3), "7"),
  });
}

// Exactly at the limit: joining the empty text still fits, and one more byte must raise.
const Text kLongest(kMaxTextLength, 'x');

// Several rows stand just inside and just outside a limit. 20000 + 12768 is 32768, one byte too
// many to join. RoundToInt takes -32768.5 to the even -32768, which fits, while -32769 does not.
// The largest single is 0x1.fffffep127, and halfway from it to 2^128 lies 0x1.ffffffp127: the
// double just below that point still rounds to the largest single, and the point itself raises
// Overflow.
TEST(TextForms, Failures) {
  // The two Texts holding a zero byte are built with a length and differ only after that byte, so
  // a comparison stopping at zero would wrongly find them equal.
  ExpectAll({
      EXAMPLE(TextLength(JoinText(kLongest, "")), "32767"),
      EXAMPLE(JoinText(kLongest, "y"), "raises Illegal function call"),
      EXAMPLE(JoinText(Text(20000, 'a'), Text(12768, 'b')), "raises Illegal function call"),
      EXAMPLE(LeftText("ABC", -1), "raises Illegal function call"),
      EXAMPLE(RightText("ABC", -1), "raises Illegal function call"),
      EXAMPLE(MidText("ABC", 1, -1), "raises Illegal function call"),
      EXAMPLE(MidText("ABC", 4, 0), ""),
      EXAMPLE(Text("a\0b", 3) == Text("a\0c", 3), "false"),
      EXAMPLE(RoundToInt(-32768.5), "-32768"),
      EXAMPLE(RoundToInt(-32769), "raises Overflow"),
      EXAMPLE(RoundToInt(std::nan("")), "raises Overflow"),
      EXAMPLE(ParseNumber("1E+308"), "1e+308"),
      EXAMPLE(ParseNumber("1E+309"), "raises Overflow"),
      EXAMPLE(ParseNumber("-2D400"), "raises Overflow"),
      EXAMPLE(ParseNumber("1E-400"), "0"),
      EXAMPLE(ParseNumber("32767%"), "32767"),
      EXAMPLE(ParseNumber("-32768 %"), "-32768"),
      EXAMPLE(ParseNumber("32768%"), "raises Type mismatch"),
      EXAMPLE(ParseNumber("1E2%"), "raises Type mismatch"),
      EXAMPLE(ParseNumber("12&"), "12"),
      EXAMPLE(ParseNumber("2147483647&"), "2147483647"),
      EXAMPLE(ParseNumber("2147483648&"), "raises Type mismatch"),
      EXAMPLE(ParseNumber("1.5&"), "raises Type mismatch"),
      EXAMPLE(ParseNumber("1.5!"), "1.5"),
      EXAMPLE(ParseNumber("1.5#"), "1.5"),
      EXAMPLE(ParseNumber("&H10000%"), "raises Type mismatch"),
      EXAMPLE(ParseNumber("&HFFFF%"), "-1"),
      EXAMPLE(Divide(1, 0), "raises Division by zero"),
      EXAMPLE(Divide(-1, 0), "raises Division by zero"),
      EXAMPLE(Divide(0, 0), "raises Overflow"),
      // A quotient is floored before it is stored as a single (which gives 1048576).
      EXAMPLE(Floor(Divide(16777215, 16)), "1048575"),
      EXAMPLE(ToSingle(1E+99), "raises Overflow"),
      EXAMPLE(ToSingle(-1E+99), "raises Overflow"),
      EXAMPLE(ToSingle(std::nan("")), "raises Overflow"),
      EXAMPLE(ToSingle(0x1.fffffefffffffp127) == std::numeric_limits<single>::max(), "true"),
      EXAMPLE(ToSingle(0x1.ffffffp127), "raises Overflow"),
      EXAMPLE(ToSingle(1E-99), "0"),
      EXAMPLE(FormatNumber(std::numeric_limits<single>::infinity()), "raises Overflow"),
      EXAMPLE(FormatNumber(std::numeric_limits<single>::quiet_NaN()), "raises Overflow"),
  });
}

}  // namespace
}  // namespace clogstat
