#pragma once
// The end of a run that a failure stopped.

#include "app/context.h"
#include "textio/failure.h"

namespace clogstat {

// Shows the screen as it stands, writes the stop report to standard output,
// closes all files and returns the exit status of a stopped run (1).
int StopRun(Context& context, const RunFailure& failure);

}  // namespace clogstat
