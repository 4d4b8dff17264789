#pragma once
// Code page 437 as the DOS screen shows it: every byte is a picture, the
// control bytes 0 to 31 and 127 included (byte 0 is a blank cell).

#include <cstdint>
#include <string_view>

namespace clogstat {

// The Unicode code point of the picture of a byte.
char32_t Cp437CodePoint(std::uint8_t byte);
// The same picture in UTF-8 (one to three bytes, never a control code).
std::string_view Cp437Glyph(std::uint8_t byte);
// The text reads as UTF-8 and holds at least one sequence of two or more
// bytes: typed on a host whose texts are UTF-8, where a DOS program shows
// every byte as a code page 437 letter ("Café" as "Caf├⌐").
bool HoldsUtf8(std::string_view text);

}  // namespace clogstat
