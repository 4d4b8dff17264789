/*
 * Converts text between UTF-8, UTF-16 and code page 437. The UTF-16 conversions call the Windows
 * converter twice, first for the length and then to fill a string of that length. The mixed
 * conversion walks its text from the front, copying each well-formed UTF-8 sequence and passing
 * any other byte alone to the code page 437 conversion.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include "text/cp437.h"

namespace clogstat {
namespace {

constexpr unsigned char kFirstNonAscii = 0x80;

// The length of the well-formed UTF-8 sequence at the start of the text; 0
// when there is none there.
std::size_t Utf8SequenceLength(std::string_view text) {
  // Reads the first byte unchecked, so the text must not be empty; the loop in Utf8FromMixed sees
  // to that.
  const auto lead = static_cast<unsigned char>(text[0]);
  // ASCII gives 0 as well and goes through the code page 437 path, which leaves it unchanged. 0xC0
  // and 0xC1 could only start overlong forms.
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
    return 0;  // overlong, a surrogate, or past U+10FFFF
  return length;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  // The Windows converter fails on a size of 0, so empty text is answered before it.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string Utf8FromCp437(std::string_view text) {
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstNonAscii) {
      utf8.push_back(c);
    } else {
      utf8.append(Cp437Glyph(byte));
    }
  }
  return utf8;
}

std::string Utf8FromMixed(std::string_view text) {
  std::string utf8;
  while (!text.empty()) {
    std::size_t length = Utf8SequenceLength(text);
    if (length > 0) {
      utf8.append(text.substr(0, length));
    } else {
      // One byte only: those after it may still start a valid sequence.
      length = 1;
      utf8.append(Utf8FromCp437(text.substr(0, 1)));
    }
    text.remove_prefix(length);
  }
  return utf8;
}

}  // namespace clogstat
