#pragma once
// The scan of the callers log: start values from the first two records, the
// resume search, then every further record to the classification until
// reading fails (the end of the log).

#include "run/context.h"

namespace clogstat {

// Reads workDir + "\CALLERS.LOG". Has no normal end: the end of the log (or
// any failure inside) raises, and the run sequence answers with EndScan.
void ScanCallersLog(Context& context);
// The end-of-scan recovery: closes all files and saves the state.
void EndScan(Context& context);

}  // namespace clogstat
