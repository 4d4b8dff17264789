#pragma once
// --totals: the running totals as the state file holds them, shown without
// a run: nothing is written, no lock is taken, nothing is drawn.

#include <string>

#include "run/context.h"

namespace clogstat {

// The rows that need no callers log, the last caller and the place of
// CLOGHIST.POS that proves the state file, in UTF-8; or the JSON object of
// the stored totals. Raises the failure when the state file cannot be read.
std::string StoredTotals(Context& context, bool asJson);

}  // namespace clogstat
