/*
 * Names the slots of RunTotals and writes, as one line, those whose value changed between two
 * sets. kSlotNames pairs each slot with its short name, and a name's position in the table is also
 * the index into what Slots() gives. NamesInSlotOrder proves that match while compiling, so
 * SlotChanges can walk the names and both sets of values with a single index.
 */
#pragma once
// The difference between two sets of the 19 totals, as a short text.

#include <iterator>
#include <string>
#include <utility>

#include "run/run_totals.h"
#include "support/memory_board.h"
#include "text/number_format.h"

namespace clogstat::testing {

// The short name of each slot, in the state file's order.
inline constexpr std::pair<Slot, const char*> kSlotNames[] = {{Slot::LastCaller, "last"},
                                                              {Slot::Speed1200, "1200"},
                                                              {Slot::Speed2400, "2400"},
                                                              {Slot::Speed4800, "4800"},
                                                              {Slot::Speed9600, "9600"},
                                                              {Slot::Speed12000, "12000"},
                                                              {Slot::Speed14400, "14400"},
                                                              {Slot::Speed16800, "16800"},
                                                              {Slot::ReservedTotal, "reserved"},
                                                              {Slot::UsedColor, "color"},
                                                              {Slot::RipColor, "rip"},
                                                              {Slot::BulletinsRead, "bulletins"},
                                                              {Slot::LakotaQwk, "lakota"},
                                                              {Slot::CommentsToSysop, "comments"},
                                                              {Slot::FailedPassword, "passwords"},
                                                              {Slot::FilesDownloaded, "downloads"},
                                                              {Slot::FilesUploaded, "uploads"},
                                                              {Slot::DoorsUsed, "doors"},
                                                              {Slot::NewMembers, "new"}};

// Compares the table with the enum position by position, so a name that is missing, extra or out
// of place stops the build instead of labelling another slot's value.
constexpr bool NamesInSlotOrder() {
  // The size comes first: with fewer names than slots the loop would read past the table's end.
  if (std::size(kSlotNames) != RunTotals::kSlots) return false;
  for (int i = 0; i < RunTotals::kSlots; ++i)
    if (kSlotNames[i].first != static_cast<Slot>(i)) return false;
  return true;
}
static_assert(NamesInSlotOrder(), "a name for each slot, in order");

// "name=value" of every slot that differs, in slot order ("last=7 2400=1").
inline std::string SlotChanges(RunTotals before, RunTotals after) {
  std::string changes;
  const auto was = before.Slots();
  const auto is = after.Slots();
  // The text gives the new value, not the difference, and a space goes before every entry but the
  // first: last going from 5 to 7 and 2400 from 0 to 1 gives "last=7 2400=1". Equal sets leave it
  // empty.
  for (int i = 0; i < RunTotals::kSlots; ++i)
    if (*was[i] != *is[i])
      changes += std::string(changes.empty() ? "" : " ") + kSlotNames[i].second + "=" +
                 Words(FormatNumber(*is[i]));
  return changes;
}

}  // namespace clogstat::testing
