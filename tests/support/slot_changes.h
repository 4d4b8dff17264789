#pragma once
// The difference between two sets of the 19 totals, as a short text.

#include <string>

#include "app/context.h"
#include "support/memory_board.h"
#include "textio/number_format.h"

namespace clogstat::testing {

inline constexpr const char* kSlotNames[RunTotals::kSlots] = {
    "last",      "1200",      "2400",    "4800",  "9600",      "12000",  "14400",
    "16800",     "reserved",  "color",   "rip",   "bulletins", "lakota", "comments",
    "passwords", "downloads", "uploads", "doors", "new"};

// "name=value" of every slot that differs, in slot order ("last=7 2400=1").
inline std::string SlotChanges(RunTotals before, RunTotals after) {
  std::string changes;
  const auto was = before.Slots();
  const auto is = after.Slots();
  for (int i = 0; i < RunTotals::kSlots; ++i)
    if (*was[i] != *is[i])
      changes += std::string(changes.empty() ? "" : " ") + kSlotNames[i] + "=" +
                 Words(FormatNumber(*is[i]));
  return changes;
}

}  // namespace clogstat::testing
