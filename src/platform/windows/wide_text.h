#pragma once
// The texts Windows takes: UTF-16 for names and the console, UTF-8 for the
// program's own host paths and diagnostics.

#include <string>
#include <string_view>

namespace clogstat {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
// Code page 437 bytes as UTF-8: ASCII as it is, every other byte as its
// character.
std::string Utf8FromCp437(std::string_view text);
// UTF-8 as it is, and each byte that belongs to no UTF-8 sequence as the
// code page 437 character it is.
std::string Utf8FromMixed(std::string_view text);

}  // namespace clogstat
