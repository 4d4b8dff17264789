#pragma once
// The copies of the bulletin that a run publishes beside the board's own
// files: a web page, a UTF-8 text and the figures as JSON, each at a host
// path the sysop names.

#include "run/context.h"

namespace clogstat {

// "Bad file name" when a copy would replace the callers log or a bulletin:
// the failure names that file and gives the copy as its cause. Files whose
// folders do not exist are left to fail where they are written.
void RefuseCopiesOverBoardFiles(Context& context);
// Writes each copy asked for, after both bulletins, by the atomic writer;
// a failure names the copy by its host path.
void WriteCopies(Context& context);

}  // namespace clogstat
