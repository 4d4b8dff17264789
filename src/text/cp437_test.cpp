#include "text/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace clogstat {
namespace {

#ifndef _WIN32
// The pictures the DOS screen shows for the control bytes, which a
// converter passes on as controls: byte 0 is a blank cell, 127 the house.
char32_t ControlPicture(int byte) {
  static constexpr char32_t kPictures[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
      0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
      0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  return byte == 127 ? 0x2302 : kPictures[byte];
}

// The whole code page as the host's iconv converts it, one UTF-16 unit a
// byte; empty when iconv cannot be run.
std::u16string IconvTable() {
  const std::filesystem::path bytes = std::filesystem::path(::testing::TempDir()) / "cp437.bin";
  {
    std::ofstream out(bytes, std::ios::binary);
    for (int byte = 0; byte < 256; ++byte) out.put(static_cast<char>(byte));
  }
  const std::string command = "iconv -f CP437 -t UTF-16LE '" + bytes.string() + "' 2>/dev/null";
  std::string utf16;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[1024];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      utf16.append(buffer, n);
    if (pclose(pipe) != 0) utf16.clear();
  }
  std::filesystem::remove(bytes);
  std::u16string table;
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2)
    table += static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) |
                                   static_cast<unsigned char>(utf16[i + 1]) << 8);
  return table;
}

TEST(Cp437, EveryByteIsThePictureIconvGives) {
  const std::u16string table = IconvTable();
  ASSERT_EQ(table.size(), 256u) << "iconv -f CP437 -t UTF-16LE did not convert all 256 bytes";
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t converted = table[byte];
    const char32_t expected =
        converted < 0x20 || converted == 0x7F ? ControlPicture(byte) : converted;
    EXPECT_EQ(Cp437CodePoint(static_cast<std::uint8_t>(byte)), expected) << "byte " << byte;
  }
}
#endif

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
      {"Caf\xC3\xA9", true},           // e acute, 2 bytes
      {"\xE2\x96\xA0 Board", true},    // black square, 3 bytes
      {"\xF0\x9F\x93\x9E BBS", true},  // telephone receiver, 4 bytes
      {"Caf\x82", false},              // code page 437 e acute
      {"\xC9\xCD\xBB Board", false},   // code page 437 box corner and lines
      {"Caf\xC3", false},              // cut short
      {"\xC0\xAF", false},             // overlong slash
      {"\xE0\x80\xAF", false},         // overlong, 3 bytes
      {"\xED\xA0\x80", false},         // a surrogate
      {"\xF4\x90\x80\x80", false},     // past U+10FFFF
      {"\xC3\xA9\x82", false},         // valid, then a stray byte
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsUtf8(c.text), c.utf8) << c.text;
}

}  // namespace
}  // namespace clogstat
