/*
 * Finds the counter slot for speed text that is not plain digits, and stores and shows a
 * connection's date when it differs from the last.
 */
#include "scan/connection_record.h"

#include <cstdint>
#include <cstring>

#include "scan/log_columns.h"
#include "scan/marker_search.h"
#include "screen/console_screen.h"

namespace clogstat {

Slot SlotOfSpeedText(std::string_view column) {
  const single speed = LogColumnNumber(column);
  int slot = static_cast<int>(CountTally::kSpare);
  // 2400 matches at i = 1 and gives Speed1200 + 1; a speed of no class, such as the 0 of an
  // unreadable column, keeps the spare.
  for (int i = 0; i < RunTotals::kSpeedClasses; ++i)
    slot = speed == kClassSpeeds[i] ? static_cast<int>(Slot::Speed1200) + i : slot;
  return static_cast<Slot>(slot);
}

void NoteLastDate(Context& context, std::string_view date) {
  if (!SameText(date, context.scan.lastDate)) NoteNewDate(context, date);
}

void NoteNewDate(Context& context, std::string_view date) {
  context.scan.lastDate.assign(date);
  context.screen.ShowLastDate(context.scan.lastDate);
}

}  // namespace clogstat
