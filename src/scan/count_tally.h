#pragma once
// Counters raised while a stretch of records is classified, kept as whole
// numbers and added to the singles of RunTotals after it. Raising a single
// by 1 is a load, an addition and a store that the next record waits for;
// a whole number is one increment. The sum comes out exactly as the
// additions of 1, one at a time, would leave the single.

#include <array>
#include <cmath>
#include <cstdint>

#include "run/run_totals.h"

namespace clogstat {

// The value that count additions of 1 leave, each sum (exact in double)
// stored as a single: past 2^24 a sum rounds back, and the value stays.
single AfterOnesSlowly(single value, std::uint64_t count);
inline single AfterOnes(single value, std::uint64_t count) {
  constexpr double kExact = 16777216;  // 2^24: every whole number up to it is a single
  if (count == 0) return value;        // a negative zero stays one
  const double sum = static_cast<double>(value) + static_cast<double>(count);
  if (sum <= kExact && value >= -kExact && value == std::floor(value))
    return static_cast<single>(sum);
  return AfterOnesSlowly(value, count);
}

struct CountTally {
  // Raised by the records that count nothing, and never added.
  static constexpr Slot kSpare = Slot::kCount;

  void Raise(Slot slot) { ++counts[static_cast<std::size_t>(slot)]; }
  // Adds the counts to the totals and clears them.
  void SettleInto(RunTotals& totals) {
    for (int i = 0; i < RunTotals::kSlots; ++i) {
      if (counts[i] == 0) continue;
      single& value = totals.At(static_cast<Slot>(i));
      value = AfterOnes(value, counts[i]);
    }
    counts = {};
  }

  std::array<std::uint64_t, RunTotals::kSlots + 1> counts{};
};

}  // namespace clogstat
