/*
 * Turns a quota and a period, read strictly from text, into a whole number of CPUs.
 */
#include "platform/usable_cpus.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace clogstat {
namespace {

// A number of decimal digits, taken from the front of the text.
std::optional<std::uint64_t> TakeNumber(std::string_view& text) {
  std::uint64_t value = 0;
  // For an unsigned value from_chars accepts no leading space or sign and reports overflow as an
  // error, so "max", "-1" and a second space give none.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::optional<int> QuotaCpus(std::string_view cpuMax) {
  if (!cpuMax.empty() && cpuMax.back() == '\n') cpuMax.remove_suffix(1);
  const auto quota = TakeNumber(cpuMax);
  if (!quota || cpuMax.empty() || cpuMax.front() != ' ') return std::nullopt;
  cpuMax.remove_prefix(1);
  const auto period = TakeNumber(cpuMax);
  if (!period || !cpuMax.empty() || *period == 0 || *quota == 0) return std::nullopt;
  // For 150000 over 100000 this is 1 plus 1 for the remainder. Adding to the quota before dividing
  // could overflow.
  const std::uint64_t cpus = *quota / *period + (*quota % *period != 0);
  return static_cast<int>(std::min<std::uint64_t>(cpus, std::numeric_limits<int>::max()));
}

}  // namespace clogstat
