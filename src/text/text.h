#pragma once
// Texts: 0 to 32767 bytes of code page 437 that carry their length. Positions
// count from 1. Equality is plain byte equality (operator== of std::string).

#include <string>
#include <string_view>

namespace clogstat {

using Text = std::string;

inline constexpr std::size_t kMaxTextLength = 32767;

int TextLength(std::string_view s);
// n below 0 raises "Illegal function call".
std::string_view LeftText(std::string_view s, int n);
std::string_view RightText(std::string_view s, int n);
// length below 0 or start below 1 raises "Illegal function call"; a start past
// the end gives the empty text.
std::string_view MidText(std::string_view s, int start, int length);
// a + b; a result longer than 32767 bytes raises "Illegal function call".
Text JoinText(std::string_view a, std::string_view b);

}  // namespace clogstat
