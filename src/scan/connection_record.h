#pragma once
// Connection records: every "called at " marker in a record gives one
// connection, its speed class and the log's latest date.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "run/context.h"
#include "scan/count_tally.h"
#include "scan/log_columns.h"
#include "scan/marker_search.h"
#include "scan/without_branch.h"

namespace clogstat {

// Each class's speed in bits per second, in the order of
// RunTotals::speedCount. A speed divided by 100 equals a class's quotient
// exactly when the speed is that class's: a single near these speeds lies
// at least 2^-13 from the next one, far more than the division rounds.
inline constexpr single kClassSpeeds[RunTotals::kSpeedClasses] = {1200,  2400,  4800, 9600,
                                                                  12000, 14400, 16800};

// The slot of the speed of a column that is no plain digits, as a single:
// its class, or the spare.
Slot SlotOfSpeedText(std::string_view column);

namespace speed_steps {
// Every class's speed is a multiple of 1200, below 16 of them: the class
// of a whole number of bits per second is looked up by its multiple.
inline constexpr std::uint32_t kStep = 1200;
inline constexpr std::size_t kSteps = 16;
constexpr std::array<Slot, kSteps> MakeSlots() {
  std::array<Slot, kSteps> slots{};
  slots.fill(CountTally::kSpare);
  for (int i = 0; i < RunTotals::kSpeedClasses; ++i) {
    const auto speed = static_cast<std::uint32_t>(kClassSpeeds[i]);
    if (speed % kStep != 0 || speed / kStep >= kSteps) throw "a class off the steps";
    slots[speed / kStep] = static_cast<Slot>(static_cast<int>(Slot::Speed1200) + i);
  }
  return slots;
}
inline constexpr std::array<Slot, kSteps> kSlots = MakeSlots();
static_assert(kSlots[0] == CountTally::kSpare, "a speed of no class looks up step 0");
}  // namespace speed_steps

// The speed of the 5 columns from p + 47 where the record holds them all
// and they are five digits, or a blank and four (the common record): read
// as one word, as LogColumnDigits reads them. None otherwise.
inline std::optional<std::uint32_t> FullSpeedDigits(std::string_view record, int p) {
  constexpr std::uint64_t kColumns = 0xFFFFFFFFFF;  // the 5 bytes
  const auto from = static_cast<std::size_t>(p + 46);
  if (record.size() < from + 5) return std::nullopt;
  std::uint64_t word;
  std::memcpy(&word, record.data() + from, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  word &= kColumns;
  word ^= std::uint64_t{(word & 0xFF) == ' '} << 4;  // a first blank reads as a zero
  if (!AllDigits(word, kColumns)) return std::nullopt;
  return WordDigitsValue(word << 24);  // the digits at the word's top
}

// The speed in the 5 columns from p + 47 (bits per second) raises the
// class it equals, divided by 100; other speeds count nowhere. Plain digits
// find their class without a branch: speeds come in no order a processor
// could guess.
inline void CountSpeed(CountTally& tally, std::string_view record, int p) {
  using namespace speed_steps;
  std::optional<std::uint32_t> digits = FullSpeedDigits(record, p);
  if (!digits) [[unlikely]] {
    const std::string_view column = LogColumn(record, p + 47, 5);
    digits = LogColumnDigits(column);
    if (!digits) return tally.Raise(SlotOfSpeedText(column));
  }
  const std::uint32_t steps = *digits / kStep;
  const bool stepped = steps * kStep == *digits && steps < kSteps;
  tally.Raise(kSlots[KeptIf(stepped, steps)]);
}
// The date of the connection at column p: the 8 columns from p + 22.
inline constexpr std::size_t kDateLength = 8;
inline std::string_view ConnectionDate(std::string_view record, int p) {
  return LogColumn(record, p + 22, kDateLength);
}
// Text equality; a whole date is compared as one word.
inline bool SameText(std::string_view a, std::string_view b) {
  static_assert(kDateLength == sizeof(std::uint64_t));
  if (a.size() != b.size()) return false;
  if (a.size() != kDateLength) return a == b;
  std::uint64_t x;
  std::uint64_t y;
  std::memcpy(&x, a.data(), kDateLength);
  std::memcpy(&y, b.data(), kDateLength);
  return x == y;
}
// The date becomes lastDate, shown when it changes.
void NoteLastDate(Context& context, std::string_view date);
// The same for a date known to differ from lastDate.
void NoteNewDate(Context& context, std::string_view date);

// For every marker, at column p in increasing order: CountSpeed, then
// noteDate(ConnectionDate(record, p)), which is NoteLastDate for the scan
// in log order.
// The window is the record's first, as the classification found it. The
// record is followed by kTextPadding readable bytes (marker_search.h).
template <typename NoteDate>
void CountConnections(CountTally& tally, std::string_view record, const FirstWindow& window,
                      NoteDate&& noteDate) {
  const auto count = [&](std::size_t at) {
    const int p = static_cast<int>(at) + 1;
    CountSpeed(tally, record, p);
    noteDate(ConnectionDate(record, p));
  };
  for (std::uint64_t mask = window.candidates; mask != 0; mask &= mask - 1) {
    const auto at = static_cast<std::size_t>(std::countr_zero(mask));
    if (IsMarkerAt(record.data() + at)) count(at);
  }
  if (!window.more) return;
  for (auto at = FindConnectionMarker(record, marker_window::kPositions);
       at != std::string_view::npos; at = FindConnectionMarker(record, at + 1))
    count(at);
}

}  // namespace clogstat
