/*
 * Turns a path text into a drive and a list of components without asking the host. Both parsers
 * share Split, which cuts at separators and hands each piece to AddComponent; they differ only in
 * whether bad bytes raise. Letter case is folded for ASCII alone, independent of the locale.
 */
#include "platform/dos_path.h"

#include <algorithm>

#include "text/failure.h"

namespace clogstat {
namespace {

constexpr std::string_view kBadNameBytes = "\"*+,:;<=>?[]|";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return UpperAscii(c) >= 'A' && UpperAscii(c) <= 'Z'; }

void CheckComponent(std::string_view component) {
  // The cast keeps bytes from 128 up from counting as negative, and so as below 32, where char is
  // signed.
  for (const char c : component)
    if (static_cast<unsigned char>(c) < 32 || kBadNameBytes.find(c) != std::string_view::npos)
      Raise(FailureCode::BadFileName);
}

enum class NameCheck { Raise, None };

void AddComponent(std::vector<std::string>& components, std::string_view component,
                  NameCheck check) {
  // The check comes before ".." can remove anything, so a bad name raises even when a later ".."
  // would drop it.
  if (check == NameCheck::Raise) CheckComponent(component);
  if (component.empty() || component == ".") return;
  if (component != "..") {
    components.emplace_back(component);
  } else if (!components.empty()) {
    components.pop_back();
  }
}

DosPath Split(std::string_view path, NameCheck check) {
  DosPath parsed;
  // Without a letter before it the colon stays in the component, where the name check refuses it.
  // "C:SF" and "C:\SF" give the same result, as there is no current directory.
  if (path.size() >= 2 && path[1] == ':' && IsLetter(path[0])) {
    parsed.drive = UpperAscii(path[0]);
    path.remove_prefix(2);
  }
  while (!path.empty()) {
    const auto end = std::find_if(path.begin(), path.end(), IsSeparator);
    const auto length = static_cast<std::size_t>(end - path.begin());
    AddComponent(parsed.components, path.substr(0, length), check);
    // The last component has no separator after it, so length + 1 would run past the end.
    path.remove_prefix(std::min(path.size(), length + 1));
  }
  return parsed;
}

}  // namespace

DosPath ParseDosPath(std::string_view path) { return Split(path, NameCheck::Raise); }

DosPath SplitDosPath(std::string_view path) { return Split(path, NameCheck::None); }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  // With both ends given, texts of different lengths compare unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string UpperCaseAscii(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

}  // namespace clogstat
