#pragma once
// The program's paths: an optional drive ("X:", either case; C: when absent)
// and components separated by "\" or "/". Parsing is pure; mapping onto the
// host is the file system's business.

#include <string>
#include <string_view>
#include <vector>

namespace clogstat {

struct DosPath {
  char drive = 'C';                     // upper case
  std::vector<std::string> components;  // from the drive's root; none names the root
};

// Empty components are passed over, "." is dropped, ".." goes up one level
// and stays at the root. A component holding a byte below 32 or one of
// " * + , : ; < = > ? [ ] | raises "Bad file name".
DosPath ParseDosPath(std::string_view path);
// The same without the check of the names: never raises.
DosPath SplitDosPath(std::string_view path);

// Equality without regard to ASCII letter case, as DOS compares names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
std::string UpperCaseAscii(std::string_view name);

}  // namespace clogstat
