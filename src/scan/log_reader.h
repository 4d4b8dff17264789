#pragma once
// The scan of the callers log: start values from the first two records, the
// resume search, then every further record to the classification until
// reading fails (the end of the log).

#include "run/context.h"
#include "scan/chunked_scan.h"

namespace clogstat {

// Reads workDir + "\CALLERS.LOG". Has no normal end: the end of the log (or
// any failure inside) raises, and the run sequence answers with EndScan.
// The main loop reads as the plan says; without one, as this machine's.
void ScanCallersLog(Context& context);
void ScanCallersLogWith(Context& context, const ChunkPlan& plan);
// The end-of-scan recovery: closes all files and saves the state.
void EndScan(Context& context);

}  // namespace clogstat
