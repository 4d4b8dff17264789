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

}  // namespace clogstat
