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

}  // namespace
}  // namespace clogstat
