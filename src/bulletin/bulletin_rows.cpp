/*
 * Checks the row table against the slots at compile time, then turns the totals into one figure
 * per row, in table order.
 */
#include "bulletin/bulletin_rows.h"

namespace clogstat {
namespace {

constexpr bool EveryLabelIs21Wide() {
  for (const BulletinRow& row : kBulletinRowTable)
    if (row.label.size() != 21) return false;
  return true;
}
static_assert(EveryLabelIs21Wide(), "the bars begin in column 22");

// Every slot has its row, once, but the reserved total, which is shown nowhere.
constexpr bool EverySlotShownOnce() {
  for (int slot = 0; slot < RunTotals::kSlots; ++slot) {
    int rows = 0;
    for (const BulletinRow& row : kBulletinRowTable) rows += static_cast<int>(row.slot) == slot;
    if (rows != (static_cast<Slot>(slot) == Slot::ReservedTotal ? 0 : 1)) return false;
  }
  return true;
}
static_assert(EverySlotShownOnce(), "a row for each counted slot");

}  // namespace

// Both numbers are widened before the subtraction, so the difference is not rounded to single
// here. Last 1320 and start 1000 give 320; a start of 1400 gives -80, unclamped.
double TotalCallers(const Context& context) {
  return static_cast<double>(context.totals.lastCaller) -
         static_cast<double>(context.scan.startCaller);
}

std::array<single, kBulletinRows> BulletinRowValues(const Context& context) {
  std::array<single, kBulletinRows> values;
  for (int i = 0; i < kBulletinRows; ++i) {
    const Slot slot = kBulletinRowTable[i].slot;
    // The last caller is a number in the log, not a count, so its row takes the difference.
    values[i] =
        slot == Slot::LastCaller ? ToSingle(TotalCallers(context)) : context.totals.At(slot);
  }
  return values;
}

}  // namespace clogstat
