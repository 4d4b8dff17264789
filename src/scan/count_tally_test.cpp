// Whole-number counts added to singles: the same value as the additions of
// 1 made one at a time, each sum stored as a single, from any start.

#include "scan/count_tally.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace clogstat {
namespace {

single OneAtATime(single value, std::uint64_t count) {
  for (; count > 0; --count) value = static_cast<single>(value + 1.0);
  return value;
}

void ExpectSame(single start, std::uint64_t count) {
  const single expected = OneAtATime(start, count);
  const single got = AfterOnes(start, count);
  ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
      << "from " << start << " (bits " << std::bit_cast<std::uint32_t>(start) << ") by " << count
      << ": got " << got << ", expected " << expected;
}

// Starts where the rounding changes: at and around 2^24 and 2^25 of either
// sign (the even and the odd single there), fractions, the smallest and
// largest singles, and the negative values that climb through zero.
TEST(AfterOnes, EqualsOneAdditionAtATimeFromEveryKindOfStart) {
  const single starts[] = {0,
                           -0.0f,
                           1,
                           16777215,
                           16777216,
                           16777218,
                           16777220,
                           33554430,
                           33554432,
                           33554436,
                           -16777216,
                           -16777218,
                           -16777220,
                           -33554432,
                           -33554436,
                           0.5f,
                           0.1f,
                           -0.75f,
                           8388607.5f,
                           8388608.5f,
                           -8388607.5f,
                           4194303.75f,
                           1e-30f,
                           -1e-30f,
                           std::numeric_limits<single>::denorm_min(),
                           std::numeric_limits<single>::max(),
                           -std::numeric_limits<single>::max(),
                           3.4e38f,
                           1e20f,
                           -1e7f,
                           9.999999e6f,
                           -5,
                           1.5e9f};
  for (const single start : starts)
    for (const std::uint64_t count : {0u, 1u, 2u, 3u, 7u, 1000u, 65536u}) ExpectSame(start, count);
}

// Runs long enough to reach the saturation from far below it.
TEST(AfterOnes, LongRunsStopWhereTheSumsRoundBack) {
  ExpectSame(16777216 - 5000, 20000);
  ExpectSame(-16777216 - 6, 40000000);
  ExpectSame(0.1f, 20000000);
  ExpectSame(-3.25f, 17000000);
  EXPECT_EQ(AfterOnes(0, 40000000), 16777216.0f);
  EXPECT_EQ(AfterOnes(16777217 - 1, std::uint64_t{1} << 40), 16777216.0f);
}

TEST(AfterOnes, EqualsOneAdditionAtATimeFromRandomSingles) {
  std::mt19937 random(24);
  for (int round = 0; round < 20000; ++round) {
    single start = std::bit_cast<single>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(start)) continue;
    if (round % 3 == 0)
      start = std::ldexp(start, -std::ilogb(start) + static_cast<int>(random() % 27));
    if (!std::isfinite(start)) continue;
    ExpectSame(start, random() % 3000);
  }
}

// Each count lands in its own slot of the state file; the spare in none.
TEST(CountTally, RaisesEachSlotAlone) {
  for (int raised = 0; raised < RunTotals::kSlots; ++raised) {
    RunTotals totals;
    totals.At(static_cast<Slot>(raised)) = 16777215;
    CountTally tally;
    tally.Raise(static_cast<Slot>(raised));
    tally.Raise(static_cast<Slot>(raised));
    tally.Raise(CountTally::kSpare);
    tally.SettleInto(totals);
    for (int slot = 0; slot < RunTotals::kSlots; ++slot)
      EXPECT_EQ(totals.At(static_cast<Slot>(slot)), slot == raised ? 16777216.0f : 0.0f)
          << "slot " << slot << " after raising " << raised;
  }
}

}  // namespace
}  // namespace clogstat
