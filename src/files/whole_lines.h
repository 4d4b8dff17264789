#pragma once
// Where a file that another program is still writing ends for the reader:
// after its last whole line. The host appends to the callers log while a
// run may read it; a line without its line end yet ("Caller #12" of
// "Caller #1234") is left for a later reading, which sees it whole.

#include <cstdint>

#include "platform/file_system.h"

namespace clogstat {

// How much of a file a reading takes: all of it, or its whole lines.
enum class Extent { Whole, WholeLines };
// What a line feed that no carriage return precedes is: part of the field
// it stands in, as the host's own reading takes it, or a line end as CR LF
// is (for a file that Unix tools may have saved with line feeds alone).
enum class LineFeeds { InFields, EndLines };

struct WholeLines {
  // The file's bytes that a reading takes: up to the end of its last line
  // that has a line end, or all of them when a byte 26 (which ends the data
  // wherever it stands) follows that line end.
  std::uint64_t end = 0;
  // The bytes left unread hold a line feed (line ends saved by a Unix tool).
  bool lineFeedLeft = false;
};

// A line end is a carriage return that ends a field by the text rule, with
// the line feed right after it when there is one (bytes 0 between them do
// not count). A carriage return right after a line feed inside a field
// joins the two lines (the field rule drops it), so it is no line end.
// Reads the file backward from its end, as far as its last line end.
WholeLines FindWholeLines(InputFile& file);

}  // namespace clogstat
