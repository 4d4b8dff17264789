#pragma once
// The byte-exact bulletins checked in under tests/golden/, made by hand from
// the bulletin's rules.

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace clogstat::testing {

inline std::optional<std::string> Golden(const std::string& name) {
  std::ifstream file(std::string(CLOGSTAT_SOURCE_DIR) + "/tests/golden/" + name, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace clogstat::testing
