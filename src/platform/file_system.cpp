#include "platform/file_system.h"

#include <algorithm>
#include <cctype>

namespace clogstat {
namespace {

bool IsTag(std::string_view tag) {
  return tag.size() == kTemporaryTagLength &&
         std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

bool IsTemporaryOf(std::string_view name, std::string_view target) {
  return name.size() == target.size() + kTemporaryInfix.size() + kTemporaryTagLength &&
         name.starts_with(target) && name.substr(target.size()).starts_with(kTemporaryInfix) &&
         IsTag(name.substr(name.size() - kTemporaryTagLength));
}

bool IsTemporaryName(std::string_view name) {
  const std::size_t infix = name.rfind(kTemporaryInfix);
  return infix != std::string_view::npos && infix > 0 &&
         IsTag(name.substr(infix + kTemporaryInfix.size()));
}

}  // namespace clogstat
