#include "scan/count_tally.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace clogstat {
namespace {

// How many additions of 1 from the value are exact, each sum a single: a
// single with f bits after the point has at most 24 significant bits, so
// it lies below 2^(24 - f), and every sum up to 2^(24 - f) keeps those
// bits. 0 from 2^24 on in magnitude, where a sum may round.
std::uint64_t ExactOnes(single value) {
  constexpr int kSignificantBits = 24;
  if (value == 0) return std::uint64_t{1} << kSignificantBits;
  if (!(std::fabs(value) < 16777216.0f)) return 0;
  int exponent = 0;
  std::frexp(value, &exponent);  // |value| is in [2^(exponent - 1), 2^exponent)
  // The significand as a whole number, and the place of its lowest bit.
  const auto significand =
      static_cast<std::uint32_t>(std::fabs(std::ldexp(value, kSignificantBits - exponent)));
  const int lowest = exponent - kSignificantBits + std::countr_zero(significand);
  const int fractionBits = std::max(0, -lowest);
  const double limit = std::ldexp(1.0, kSignificantBits - fractionBits);
  return static_cast<std::uint64_t>(std::floor(limit - static_cast<double>(value)));
}

}  // namespace

single AfterOnesSlowly(single value, std::uint64_t count) {
  while (count > 0 && std::isfinite(value)) {
    if (const std::uint64_t exact = std::min(ExactOnes(value), count)) {
      value = static_cast<single>(static_cast<double>(value) + static_cast<double>(exact));
      count -= exact;
      continue;
    }
    const auto next = static_cast<single>(value + 1.0);
    if (next == value) break;  // every further sum rounds back to it
    value = next;
    --count;
  }
  return value;
}

}  // namespace clogstat
