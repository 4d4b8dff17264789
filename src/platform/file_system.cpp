/*
 * Helpers that work on any InputFile or on names alone: joining short reads, recognising temporary
 * names by their form, and comparing file identities. None of them looks at the host's
 * directories.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <cctype>

namespace clogstat {
namespace {

bool IsTag(std::string_view tag) {
  // The characters are taken as unsigned because isalnum is undefined for negative values.
  return tag.size() == kTemporaryTagLength &&
         std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

std::size_t ReadFully(InputFile& file, std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const std::size_t n = file.ReadAt(offset + filled, buffer + filled, size - filled);
    // A read of 0 bytes means the end of the file; without this stop the loop would never finish.
    if (n == 0) break;
    filled += n;
  }
  return filled;
}

bool IsTemporaryOf(std::string_view name, std::string_view target) {
  return name.size() == target.size() + kTemporaryInfix.size() + kTemporaryTagLength &&
         name.starts_with(target) && name.substr(target.size()).starts_with(kTemporaryInfix) &&
         IsTag(name.substr(name.size() - kTemporaryTagLength));
}

bool SameFile(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // The part up to the first slash must match exactly and only the rest ignores case: "x/Log"
  // equals "x/LOG" but not "X/Log". Identities without a slash must be equal as they stand.
  const std::size_t slash = a.find('/');
  if (slash == std::string_view::npos || b.find('/') != slash || a.size() != b.size() ||
      a.substr(0, slash) != b.substr(0, slash))
    return false;
  return std::equal(
      a.begin() + slash, a.end(), b.begin() + slash,
      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool IsTemporaryName(std::string_view name) {
  // The last infix counts, as the target's own name may contain one; at position 0 there would be
  // no target name before it.
  const std::size_t infix = name.rfind(kTemporaryInfix);
  return infix != std::string_view::npos && infix > 0 &&
         IsTag(name.substr(infix + kTemporaryInfix.size()));
}

}  // namespace clogstat
