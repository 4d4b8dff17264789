#pragma once
// The scan's main loop: every record from the read position to the end of
// the log's data goes to the classification, in log order. A long rest of
// the log is read in chunks, each cut just after a line end, and each
// classified on a worker thread (or on the scan's own, while it waits) into
// a tally of its own; the chunks are then taken in log order, which gives
// exactly what the loop record by record gives: the counts are whole
// numbers added to the totals' singles one stretch after the other, and
// lastCaller, lastDate and the panel follow the notes of each chunk in
// order (its last caller and date alone when the screen is skipped at the
// scan's start). A chunk that holds any byte where the
// common field does not apply (chunk_classifier.h) is read record by record
// instead, from its start.

#include <cstddef>
#include <cstdint>

#include "run/context.h"

namespace clogstat {

struct ChunkPlan {
  std::size_t chunkSize = 0;
  int workers = 0;  // threads beside the scan's own, at most; none: record by record
  std::uint64_t shortestRest =
      0;  // a rest of the log up to this long (or a chunk) is read record by record
  // Fewer workers where the run may use fewer CPUs, asked only when a rest
  // long enough for chunks is found: a run with little to read asks nothing.
  bool followCpus = false;
};

// The plan for this machine: chunks of 256 KiB, and up to 3 workers, one
// fewer than the CPUs the run may use, for a rest of the log past 4 MiB.
ChunkPlan MachineChunkPlan();

// The workers beside the scan's own thread for the CPUs a run may use: one
// fewer, none for one CPU, at most 3.
int WorkersForCpus(int cpus);

// Classifies the records of the log open under the file number from the
// read position, which is the start of a field, to the end of its data.
// Has no normal end: the end of the data raises "Input past end of file"
// with the read position where the data ended, and a failing read raises
// its failure, as reading record by record does.
[[noreturn]] void ClassifyRestOfLog(Context& context, int fileNumber, const ChunkPlan& plan);

}  // namespace clogstat
