#include "scan/connection_record.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "scan/log_columns.h"
#include "scan/marker_search.h"
#include "scan/without_branch.h"
#include "screen/console_screen.h"

namespace clogstat {
namespace {

// Each class's speed in bits per second, in the order of
// RunTotals::speedCount. A speed divided by 100 equals a class's quotient
// exactly when the speed is that class's: a single near these speeds lies
// at least 2^-13 from the next one, far more than the division rounds.
constexpr single kClassSpeeds[RunTotals::kSpeedClasses] = {1200,  2400,  4800, 9600,
                                                           12000, 14400, 16800};

// Text equality; a whole date is compared as one word.
bool SameText(std::string_view a, std::string_view b) {
  static_assert(kDateLength == sizeof(std::uint64_t));
  if (a.size() != b.size()) return false;
  if (a.size() != kDateLength) return a == b;
  std::uint64_t x;
  std::uint64_t y;
  std::memcpy(&x, a.data(), kDateLength);
  std::memcpy(&y, b.data(), kDateLength);
  return x == y;
}

// The slot of a speed in bits per second, for the speeds of plain digits,
// which are whole numbers: every class's speed is a multiple of 1200, so
// the slot is looked up by the multiple, the spare for any other speed.
constexpr std::uint32_t kSpeedStep = 1200;
constexpr int kSpeedSteps = 16;
constexpr std::array<Slot, kSpeedSteps> MakeSlotsBySteps() {
  std::array<Slot, kSpeedSteps> slots{};
  slots.fill(CountTally::kSpare);
  for (int i = 0; i < RunTotals::kSpeedClasses; ++i)
    slots[static_cast<std::size_t>(kClassSpeeds[i]) / kSpeedStep] =
        static_cast<Slot>(static_cast<int>(Slot::Speed1200) + i);
  return slots;
}
constexpr std::array<Slot, kSpeedSteps> kSlotsBySteps = MakeSlotsBySteps();
static_assert(kSlotsBySteps[0] == CountTally::kSpare, "a speed of no class looks up step 0");

Slot SlotOfWholeSpeed(std::uint32_t speed) {
  const std::uint32_t steps = speed / kSpeedStep;
  const bool stepped = steps * kSpeedStep == speed && steps < kSpeedSteps;
  return kSlotsBySteps[KeptIf(stepped, steps)];
}

// Any other speed (a number in another form) is compared as a single.
Slot SlotOfSpeed(single speed) {
  int slot = static_cast<int>(CountTally::kSpare);
  for (int i = 0; i < RunTotals::kSpeedClasses; ++i)
    slot = speed == kClassSpeeds[i] ? static_cast<int>(Slot::Speed1200) + i : slot;
  return static_cast<Slot>(slot);
}

}  // namespace

// The class is chosen without a branch (speeds come in no order a
// processor could guess); a speed of no class raises the spare.
void CountSpeed(CountTally& tally, std::string_view record, int p) {
  const std::string_view column = LogColumn(record, p + 47, 5);
  const std::optional<std::uint32_t> digits = column.empty()
                                                  ? std::optional<std::uint32_t>(0)
                                                  : ParseColumnDigits(column.data(), column.size());
  tally.Raise(digits ? SlotOfWholeSpeed(*digits) : SlotOfSpeed(LogColumnNumber(column)));
}

std::string_view ConnectionDate(std::string_view record, int p) {
  return LogColumn(record, p + 22, kDateLength);
}

void NoteLastDate(Context& context, std::string_view date) {
  if (SameText(date, context.scan.lastDate)) return;
  context.scan.lastDate.assign(date);
  context.screen.ShowLastDate(context.scan.lastDate);
}

}  // namespace clogstat
