#pragma once
// What the classification of a stretch of the log, made apart from the scan
// in log order (on another thread), leaves for that scan: the counts as
// whole numbers, and the caller numbers and dates in the order the records
// gave them, to be noted and drawn in log order.

#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/connection_record.h"
#include "scan/count_tally.h"
#include "text/number.h"

namespace clogstat {

// A caller record's number, or the date of a connection record; a date
// only where it differs from the one noted before it in the stretch.
struct ChunkEvent {
  bool isDate = false;
  // A date after another of the stretch: it differs from that one, so it
  // is shown whatever was noted before the stretch, even once the earlier
  // one is dropped.
  bool afterDate = false;
  std::uint8_t dateSize = 0;
  char date[kDateLength] = {};
  single caller = 0;

  std::string_view Date() const { return {date, dateSize}; }
};

struct ChunkOutcome {
  void Clear() {
    tally = {};
    events.clear();
    lastDate = -1;
    lastCaller = -1;
    runKey = keyBeforeDate = kNoRun;
  }

  CountTally tally;
  std::vector<ChunkEvent> events;
  std::ptrdiff_t lastDate = -1;    // the index of the last date among the events, if any
  std::ptrdiff_t lastCaller = -1;  // and of the last caller
  // Nothing draws the notes (the screen is skipped): the stretch's last
  // caller and last date are all that its notes leave, and each is one
  // event, replaced by the next.
  bool lastNotesOnly = false;
  single startCaller = 0;  // for the processed counts the panel shows
  // With the screen drawn: the key of the last caller event's number while
  // that is a plain one from the start caller on and no other event
  // follows it, so that a caller of a key no lower takes its place; above
  // every key otherwise.
  static constexpr std::uint64_t kNoRun = ~std::uint64_t{0};
  std::uint64_t runKey = kNoRun;
  // While the events end with such a caller and then a date: that caller's
  // key, so that a later caller of a key no lower prints over it; above
  // every key otherwise.
  std::uint64_t keyBeforeDate = kNoRun;
};

}  // namespace clogstat
