// FormatNumber of any finite single: the number-text grammar, and a text that
// reads back within the rounding to seven significant digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <regex>

#include "text/number_format.h"
#include "text/number_parse.h"

namespace {

bool ObeysGrammar(const std::string& text) {
  static const std::regex kNumberText(
      "[ -](0|[1-9][0-9]{0,6}|[1-9][0-9]{0,5}\\.[0-9]*[1-9]|\\.0*[1-9][0-9]{0,6}|"
      "[1-9](\\.[0-9]{0,5}[1-9])?E[+-][0-9]{2,})");
  return std::regex_match(text, kNumberText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(float)) return 0;
  float value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;
  const std::string text = clogstat::FormatNumber(value);
  if (!ObeysGrammar(text)) __builtin_trap();
  const double back = clogstat::ParseNumber(text);
  if (std::fabs(back - value) > 5.0000001e-7 * std::fabs(static_cast<double>(value)))
    __builtin_trap();
  if ((value < 0) != (text[0] == '-')) __builtin_trap();
  return 0;
}
