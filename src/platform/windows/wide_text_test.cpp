/*
 * Checks the conversions byte for byte, mixed lines included.
 */
#include "platform/windows/wide_text.h"

#include <gtest/gtest.h>

namespace clogstat {
namespace {

TEST(WideText, NamesAndDiagnostics) {
  EXPECT_EQ(Utf8FromCp437("\x84RGER.BBS"), "\xc3\xa4RGER.BBS");
  EXPECT_EQ(Utf8FromCp437("\xfe\x7f"), "\xe2\x96\xa0\x7f");
  // The literal is split because the hex escape would otherwise take the "a" as a further digit.
  EXPECT_EQ(WideFromUtf8("\xc3\xa4"
                         "a\xe2\x96\xa0"),
            L"\u00e4a\u25a0");
  // U+1F600 is two UTF-16 units but one four-byte UTF-8 sequence.
  EXPECT_EQ(Utf8FromWide(L"\u00e4a\U0001F600"),
            "\xc3\xa4"
            "a\xf0\x9f\x98\x80");
  // In the overlong case each byte becomes its own character: E0 gives CE B1, each 80 gives C3 87.
  const struct {
    const char* line;
    const char* shown;
  } mixed[] = {
      {"C:\\SF\\\x84.BBS (C:\\b\xc3\xa4r\\\xc3\xa4.BBS)",
       "C:\\SF\\\xc3\xa4.BBS (C:\\b\xc3\xa4r\\\xc3\xa4.BBS)"},
      {"\xe0\x80\x80", "\xce\xb1\xc3\x87\xc3\x87"},  // an overlong form is no UTF-8
      {"\xc3", "\xe2\x94\x9c"},                      // nor a sequence cut short
      {"plain", "plain"},
  };
  for (const auto& c : mixed) EXPECT_EQ(Utf8FromMixed(c.line), c.shown) << c.line;
}

}  // namespace
}  // namespace clogstat
