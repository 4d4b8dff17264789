#pragma once
// Counters raised while a stretch of records is classified, kept as whole
// numbers and added to the singles of RunTotals after it. Raising a single
// by 1 is a load, an addition and a store that the next record waits for;
// a whole number is one increment. The sum comes out exactly as the
// additions of 1, one at a time, would leave the single.

#include <array>
#include <cmath>
#include <cstdint>

#include "app/context.h"

namespace clogstat {

// The value that count additions of 1 leave, each sum (exact in double)
// stored as a single: past 2^24 a sum rounds back, and the value stays.
single AfterOnesSlowly(single value, std::uint64_t count);
inline single AfterOnes(single value, std::uint64_t count) {
  constexpr double kExact = 16777216;  // 2^24: every whole number up to it is a single
  if (count == 0) return value;  // a negative zero stays one
  const double sum = static_cast<double>(value) + static_cast<double>(count);
  if (sum <= kExact && value >= -kExact && value == std::floor(value)) return static_cast<single>(sum);
  return AfterOnesSlowly(value, count);
}

// The place in RunTotals::Slots() of each counter that a record raises.
inline constexpr int kFirstSpeedSlot = 1;  // speedCount[0]; the classes follow in order
struct CounterSlot {
  single RunTotals::*counter;
  int slot;
};
inline constexpr CounterSlot kCounterSlots[] = {
    {&RunTotals::usedColor, 9},        {&RunTotals::ripColor, 10},
    {&RunTotals::bulletinsRead, 11},   {&RunTotals::lakotaQwk, 12},
    {&RunTotals::commentsToSysop, 13}, {&RunTotals::failedPassword, 14},
    {&RunTotals::filesDownloaded, 15}, {&RunTotals::filesUploaded, 16},
    {&RunTotals::doorsUsed, 17},       {&RunTotals::newMembers, 18},
};

struct CountTally {
  // Raised by the records that count nothing, and never added.
  static constexpr int kSpare = RunTotals::kSlots;

  static constexpr int SlotOf(single RunTotals::*counter) {
    for (const CounterSlot& entry : kCounterSlots)
      if (entry.counter == counter) return entry.slot;
    return kSpare;
  }

  void Raise(int slot) { ++counts[static_cast<std::size_t>(slot)]; }
  // Adds the counts to the totals and clears them.
  void SettleInto(RunTotals& totals) {
    const auto slots = totals.Slots();
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (counts[i] != 0) *slots[i] = AfterOnes(*slots[i], counts[i]);
    counts = {};
  }

  std::array<std::uint64_t, RunTotals::kSlots + 1> counts{};
};

}  // namespace clogstat
