#pragma once
// The end of a run that a failure stopped.

#include <string>

#include "run/context.h"
#include "text/failure.h"

namespace clogstat {

// Shows the screen as it stands, writes the stop report to standard output,
// closes all files, writes the stop's line to standard error and returns the
// exit status of a stopped run (1). The screen shows the report where it
// always was, at the cursor in the drawing; the line comes last, on a line
// of its own below the drawing, where the shell's prompt follows it.
int StopRun(Context& context, const RunFailure& failure);

// "clogstat: " and the failure's message; for a failure that concerns a
// file, then ": ", its path as the program names it and, in parentheses,
// that path on the host ("clogstat: Path not found:
// C:\SF\DISPLAY\BULLET8.BBS (/srv/bbs/SF/DISPLAY/BULLET8.BBS)"). A path on
// a drive the host does not map has no host path; the parentheses then say
// so and where drives are mapped ("its drive is not mapped: see clogstat
// --help").
std::string StopLine(const RunFailure& failure);

}  // namespace clogstat
