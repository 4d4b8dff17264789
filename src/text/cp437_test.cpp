#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace clogstat {
namespace {

TEST(Cp437, SpotGlyphs) {
  const struct {
    int byte;
    const char* utf8;
  } cases[] = {
      {0, " "},        {1, "\u263A"},   {7, "\u2022"},   {8, "\u25D8"},   {9, "\u25CB"},
      {10, "\u25D9"},  {12, "\u2640"},  {13, "\u266A"},  {27, "\u2190"},  {31, "\u25BC"},
      {'A', "A"},      {'~', "~"},      {127, "\u2302"}, {128, "\u00C7"}, {176, "\u2591"},
      {185, "\u2563"}, {186, "\u2551"}, {187, "\u2557"}, {188, "\u255D"}, {200, "\u255A"},
      {201, "\u2554"}, {202, "\u2569"}, {204, "\u2560"}, {205, "\u2550"}, {224, "\u03B1"},
      {254, "\u25A0"}, {255, "\u00A0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(c.byte)), c.utf8) << "byte " << c.byte;
}

// No picture is a control code, and the UTF-8 form encodes the code point.
TEST(Cp437, EveryByteIsAPrintableUtf8Picture) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t c = Cp437CodePoint(static_cast<std::uint8_t>(byte));
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "byte " << byte;
    const std::string_view utf8 = Cp437Glyph(static_cast<std::uint8_t>(byte));
    ASSERT_FALSE(utf8.empty());
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    ASSERT_EQ(utf8.size(), length) << "byte " << byte;
    char32_t decoded = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) decoded = decoded << 6 | (utf8[i] & 0x3F);
    EXPECT_EQ(decoded, c) << "byte " << byte;
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 255u);  // byte 0 and the blank share their picture
}

// A name typed in UTF-8 is told from one written in code page 437, whose
// letters seldom form valid sequences, and from plain ASCII.
TEST(Cp437, HoldsUtf8OnlyForValidSequencesOfTwoOrMoreBytes) {
  const struct {
    const char* text;
    bool utf8;
  } cases[] = {
      {"Moonrake 515 (Node 1)", false},  // ASCII alone
      {"", false},
      {"Caf\xC3\xA9", true},               // e acute, 2 bytes
      {"\xE2\x96\xA0 Board", true},       // black square, 3 bytes
      {"\xF0\x9F\x93\x9E BBS", true},    // telephone receiver, 4 bytes
      {"Caf\x82", false},                 // code page 437 e acute
      {"\xC9\xCD\xBB Board", false},      // code page 437 box corner and lines
      {"Caf\xC3", false},                 // cut short
      {"\xC0\xAF", false},                 // overlong slash
      {"\xE0\x80\xAF", false},            // overlong, 3 bytes
      {"\xED\xA0\x80", false},            // a surrogate
      {"\xF4\x90\x80\x80", false},        // past U+10FFFF
      {"\xC3\xA9\x82", false},            // valid, then a stray byte
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsUtf8(c.text), c.utf8) << c.text;
}

}  // namespace
}  // namespace clogstat
