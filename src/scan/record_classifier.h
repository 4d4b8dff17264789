#pragma once
// What one callers-log record tells: a separator, a caller's number, one
// activity counter, or connections with their speed class and date.

#include <span>
#include <string_view>
#include <vector>

#include "run/context.h"
#include "scan/chunk_outcome.h"

namespace clogstat {

// Makes the record tests in their fixed order; the first that passes
// decides. A record that passes none is searched for connection markers.
// Counts into RunTotals, notes ScanState::lastDate, updates the panel. The
// record is followed by the padding of PaddedText (files/padded_text.h), as
// a view of the log's reader is.
void ClassifyRecord(Context& context, PaddedText record);
// ClassifyRecord of each record in turn; the counters reach RunTotals when
// all are classified (or when a failure ends the classification), which
// is what the scan's loop calls.
void ClassifyRecords(Context& context, std::span<const PaddedText> records);

// ClassifyRecords of records read apart from the scan in log order, on
// any thread: into the outcome, touching nothing else. A stretch of records
// may be classified in several calls into the same outcome. The records
// are fields cut from a chunk (RecordHead::OfChunkField): none holds a
// byte 0, and each is followed by its trailing blanks and the byte that
// ended it, or by blanks or zeros.
void ClassifyApart(ChunkOutcome& outcome, std::span<const PaddedText> records);
// What ClassifyRecords of the records would have done, for the outcome of
// the records that follow those classified so far: the same totals,
// lastCaller, lastDate and panel.
void ApplyApart(Context& context, const ChunkOutcome& outcome);
// Leaves out the notes of the stretch that a later one draws over in the
// progress panel: a caller record whose caller number and processed count a
// later one prints no shorter, a date a later one prints no shorter. They
// leave nothing of their own on the screen, and the stretch's last caller
// and last date, which set lastCaller and lastDate, stay.
void DropCoveredNotes(ChunkOutcome& outcome);

// The ways of classifying records, each of which gives what ClassifyRecords
// gives: the one for any processor, then those that this processor allows.
// For the tests that they agree.
using RecordsClassification = void (*)(Context& context, std::span<const PaddedText> records);
std::vector<RecordsClassification> RecordsClassifications();

}  // namespace clogstat
