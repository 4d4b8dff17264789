/*
 * Checks the readers of number texts against tables of worked cases, against one another and
 * against the C library's strtod. ReadingOf turns each outcome, a value or a raised failure, into
 * one Reading, so both kinds compare alike. The general rule is the reference for the plain-digit
 * shortcut, and ParseNumber in turn for the word-at-a-time reader. The random tests run from fixed
 * seeds, so a failing text comes back on the next run. The locale test changes a process-wide
 * setting and returns it to "C" after each reading, because strtod and snprintf here depend on it.
 */
#include "text/number_parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "text/failure.h"
#include "text/number.h"

namespace clogstat {
namespace {

// What reading a text gives: the value, or the failure it raises.
using Reading = std::variant<double, FailureCode>;

// Only RunFailure becomes a Reading; another exception passes through to the test framework.
template <typename Read>
Reading ReadingOf(Read read, std::string_view text) {
  try {
    return read(text);
  } catch (const RunFailure& failure) {
    return failure.code();
  }
}

// A column of the callers log as the scan stores it: into a single.
Reading StoredReading(std::string_view text) {
  // Two stages can fail here: "1E+99" is a valid double, so its Overflow comes from ToSingle and
  // not from ParseNumber. Widening the single back to double is exact.
  return ReadingOf([](std::string_view t) { return double{ToSingle(ParseNumber(t))}; }, text);
}

// The text is owned, not viewed, since some cases are built by concatenation and a view of that
// temporary would dangle.
struct Case {
  std::string text;
  Reading expected;
};

// Reading stops at the first byte that cannot belong to the number: "24OO " has letters after 24
// and gives 24. "&H960" is 9 * 256 + 6 * 16 = 2400. "1.5% " fails because the % mark takes plain
// digits only.
TEST(NumberParse, SpeedColumnsOfTheCallersLog) {
  const Case cases[] = {
      {" 9600", 9600.0},
      {"12000", 12000.0},
      {"2400%", 2400.0},
      {"1.2E3", 1200.0},
      {"&H960", 2400.0},
      {"2400b", 2400.0},
      {"300 b", 300.0},
      {"14400", 14400.0},
      {"2400 ", 2400.0},
      {"24OO ", 24.0},
      {"1E+99", FailureCode::Overflow},
      {"1.5% ", FailureCode::TypeMismatch},
      {"  300", 300.0},
      {"     ", 0.0},
      {"-2400", -2400.0},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredReading(c.text), c.expected) << '"' << c.text << '"';
}

// The sign depends on the size of the value: &HFFFF fits 16 bits and gives -1, while &H10000 is
// read as 32 bits and stays 65536. In "&18" the 8 is no octal digit, so the reading ends at 1; in
// "&H 1F" the blank ends it before any digit.
TEST(NumberParse, RadixForms) {
  const Case cases[] = {
      {"&HFFFF", -1.0},
      {"&H8000", -32768.0},
      {"&H7FFF", 32767.0},
      {"&O17", 15.0},
      {"&o17", 15.0},
      {"&17", 15.0},
      {"&H10000", 65536.0},
      {"&hff", 255.0},
      {"&HFFFFFFFF", -1.0},
      {"&H80000000", -2147483648.0},
      {"&H100000000", FailureCode::Overflow},
      {"&18", 1.0},
      {"&H", 0.0},
      {"&", 0.0},
      {"&H 1F", 0.0},
      {"\t &H1F", 31.0},
      {"&H1G", 1.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadingOf(ParseNumber, c.text), c.expected) << '"' << c.text << '"';
}

// A carriage return is no leading blank, but the decimal reader passes over it, so "\r12" still
// gives 12. With 254 blanks after the 1, the 2 is byte 256 and is cut off; with 253 it is byte 255
// and joins the number.
TEST(NumberParse, BlanksAndTheExaminedPart) {
  const Case cases[] = {
      {"\r12", 12.0},
      {"1\r\n2", 12.0},
      {"- 5", -5.0},
      {"12 E 2", 1200.0},
      {"\n\t 7", 7.0},
      // Only 255 bytes after the leading blanks take part.
      {std::string(300, ' ') + "7", 7.0},
      {"1" + std::string(254, ' ') + "2", 1.0},
      {"1" + std::string(253, ' ') + "2", 12.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadingOf(ParseNumber, c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberParse, PlainDigitsTakeTheShortcut) {
  for (const std::string_view text : {"1041", " 2400", "2400 ", "300 b", "100345", "7\r\n", "12,5"})
    EXPECT_TRUE(ParsePlainDigits(text).has_value()) << '"' << text << '"';
  // Refusal means that the general rule must decide, not that the text is no number: "1 2" reads
  // as 12 there, and "12E" as 12 with exponent 0.
  for (const std::string_view text :
       {"", "  ", "-7", "1.5", "1 2", "12E", "12d", "12%", "12 &", "&H1"})
    EXPECT_FALSE(ParsePlainDigits(text).has_value()) << '"' << text << '"';
  // The shortcut limits the length, not the value: sixteen digits can exceed 2^53 =
  // 9007199254740992, beyond which some whole numbers have no double.
  EXPECT_FALSE(ParsePlainDigits("1234567890123456").has_value());  // beyond exact digits
}

// Texts made of what numbers are made of, and of what ends them.
class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : random_(seed) {}

  std::string Next() {
    const bool plainish = Pick(2) == 0;
    std::string text;
    // The length is drawn once, from 0 to 11, so empty texts occur too.
    for (std::size_t length = Pick(12); text.size() < length;)
      text += plainish ? Plainish() : Anything();
    return text;
  }

 private:
  // The count must be at least 1, since 0 - 1 would wrap to the largest size.
  std::size_t Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  char From(std::string_view bytes) { return bytes[Pick(bytes.size())]; }
  char Plainish() { return Pick(5) == 0 ? From(" \t\n\rbx,.%&E") : From("0123456789"); }
  char Anything() {
    // The group is drawn before the byte, so signs and type marks come up as often as digits
    // despite being fewer.
    static constexpr std::string_view kGroups[] = {"0123456789", " \t\n\r", "+-.,",
                                                   "EeDd",       "%&!#",    "HhOoFfbx"};
    return From(kGroups[Pick(std::size(kGroups))]);
  }
  std::mt19937 random_;
};

// Equal readings; a value of 0 must also agree in its sign.
bool SameReading(const Reading& a, const Reading& b) {
  // Comparison with == holds for 0 and -0, hence the sign test. Reading b as a double cannot
  // throw: a == b has already shown that both hold the same alternative.
  const double* value = std::get_if<double>(&a);
  return a == b && (!value || std::signbit(*value) == std::signbit(std::get<double>(b)));
}

TEST(NumberParse, ShortcutAgreesWithGeneralRule) {
  TextMaker maker(1994);
  int shortcuts = 0;
  for (int i = 0; i < 300000; ++i) {
    const std::string text = maker.Next();
    const std::optional<double> plain = ParsePlainDigits(text);
    shortcuts += plain.has_value();
    const Reading general = ReadingOf(ParseNumberGeneral, text);
    if (plain) {
      ASSERT_TRUE(SameReading(*plain, general)) << '"' << text << '"';
    }
    ASSERT_TRUE(SameReading(ReadingOf(ParseNumber, text), general)) << '"' << text << '"';
  }
  EXPECT_GT(shortcuts, 50000);  // the sample reaches the shortcut often
}

// The decimal form is the nearest double of the digits, which the C library
// gives in the "C" locale: the same bits for the hard cases (halfway between
// two doubles, the edges of the range, subnormals, many digits), also in a
// locale whose decimal mark is a comma (where the host has one), in which the
// C library reads otherwise.
TEST(NumberParse, DecimalFormIsTheNearestDoubleInAnyLocale) {
  // The first text is 2^53 + 1, halfway between two doubles, and goes to the even one,
  // 9007199254740992. The two starting 2.47 lie just below and just above half the smallest
  // subnormal, so one becomes 0 and the other that subnormal. The 200 nines are about 1e308 with
  // e108, still finite, and overflow with e109.
  const std::vector<std::string> texts = {"9007199254740993",
                                          "9007199254740992.5",
                                          ".1",
                                          "0.30000000000000004",
                                          "2.5e-3",
                                          "1.7976931348623157e308",
                                          "1.7976931348623158e308",
                                          "4.9406564584124654e-324",
                                          "2.4703282292062327e-324",
                                          "2.4703282292062328e-324",
                                          "2.2250738585072011e-308",
                                          "-1e-400",
                                          "1e-400",
                                          "123456789012345678901234567890123456789",
                                          "5.e3",
                                          "+7.25",
                                          "-0",
                                          "0e99999",
                                          ".000000000000000000000000000000000000000001e-290",
                                          std::string(200, '9') + "e108",
                                          std::string(200, '9') + "e109"};
  const auto expected = [](const std::string& text) -> Reading {
    // strtod gives infinity for a number too large, where the parser raises, so the two are
    // brought to the same Reading.
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value)) return FailureCode::Overflow;
    return value;
  };
  std::vector<std::string> locales = {"C"};
  // A successful setlocale also switches the locale, so "C" is set again after the loop, before
  // the first strtod.
  for (const char* comma : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_NUMERIC, comma) != nullptr) locales.emplace_back(comma);
  std::setlocale(LC_NUMERIC, "C");
  for (const std::string& text : texts) {
    const Reading reference = expected(text);
    for (const std::string& locale : locales) {
      std::setlocale(LC_NUMERIC, locale.c_str());
      const Reading reading = ReadingOf(ParseNumberGeneral, text);
      std::setlocale(LC_NUMERIC, "C");
      EXPECT_TRUE(SameReading(reading, reference)) << '"' << text << "\" in " << locale;
    }
  }
  std::mt19937_64 random(1995);
  for (int i = 0; i < 100000; ++i) {
    // Random bits spread the values over the whole exponent range, subnormals included; infinities
    // and NaNs have no decimal form and are skipped.
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    char text[40];
    // With 0 to 18 decimals the text often denotes another number than the value, so the reference
    // is strtod of the text. The longest form takes 26 characters and its terminator.
    std::snprintf(text, sizeof text, "%.*e", static_cast<int>(random() % 19), value);
    ASSERT_TRUE(SameReading(ReadingOf(ParseNumberGeneral, text), expected(text))) << text;
  }
}

}  // namespace
}  // namespace clogstat

namespace clogstat {
namespace {

// The word-at-a-time reading of a short column gives a value only where
// ParseNumber gives the same one, and it takes the common forms of the log.
TEST(ParseColumnDigits, GivesOnlyWhatParseNumberGivesAndTakesTheCommonForms) {
  std::mt19937 random(2400);
  // The zero byte is part of the sample, so the length comes from sizeof, less the literal's own
  // terminator.
  const char alphabet[] = "0123456789     \t\n\r.eEdD%&!#+-b\0\xff";
  for (int round = 0; round < 300000; ++round) {
    // At most 7, the reader's limit: a size of 8 would make it shift a 64-bit word by 64.
    const std::size_t size = random() % 8;
    char bytes[16];
    for (char& byte : bytes) byte = alphabet[random() % (sizeof alphabet - 1)];
    // Odd rounds refill just the column with digits and spaces; the random bytes past it stay, and
    // must not affect the result.
    if (round % 2)
      for (std::size_t i = 0; i < size; ++i) bytes[i] = random() % 3 ? '0' + random() % 10 : ' ';
    const std::string_view column(bytes, size);
    const std::optional<std::uint32_t> fast = ParseColumnDigits(bytes, size);
    // No value is an allowed answer, so this loop checks one direction only; the table below holds
    // the forms that must be taken.
    if (!fast) continue;
    ASSERT_EQ(static_cast<double>(*fast), ParseNumber(column)) << "[" << column << "]";
  }
  const std::pair<std::string_view, std::uint32_t> common[] = {
      {"104127", 104127}, {"14400", 14400},     {" 2400", 2400}, {"2400 ", 2400}, {"300 b", 300},
      {"1041  W", 1041},  {"9999999", 9999999}, {"0", 0},        {"  7", 7},      {"12,3", 12}};
  for (const auto& [text, value] : common) {
    // The reader loads 8 bytes whatever the column's size, so the text is copied into a larger
    // buffer.
    char bytes[16] = {};
    std::memcpy(bytes, text.data(), text.size());
    EXPECT_EQ(ParseColumnDigits(bytes, text.size()), value) << text;
  }
  // "12 3" must be refused because ParseNumber joins it to 123. The tab forms do have a value in
  // ParsePlainDigits, but this reader takes spaces alone as blanks.
  for (std::string_view left :
       {"", " ", "12 3", "1.5", "2E3", "24%", "&H96", "-5", "\t12", "12\t", "+7"}) {
    char bytes[16] = {};
    std::memcpy(bytes, left.data(), left.size());
    EXPECT_EQ(ParseColumnDigits(bytes, left.size()), std::nullopt) << left;
  }
}

}  // namespace
}  // namespace clogstat
