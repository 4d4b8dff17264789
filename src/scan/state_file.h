#pragma once
// The resume state file C:\SF\WORK\CLOGHIST.DAT: the 19 values of RunTotals,
// one printed number per line, carried from one run to the next.

#include "run/context.h"

namespace clogstat {

inline constexpr std::string_view kStatePath = "C:\\SF\\WORK\\CLOGHIST.DAT";
// Where a state file that did not read is kept before it is written anew.
inline constexpr std::string_view kBadStatePath = "C:\\SF\\WORK\\CLOGHIST.BAD";

// Reads the 19 values into RunTotals and sets resuming and resumeTarget.
// Fails (into the state recovery) when the file cannot be opened or ends early.
void LoadState(Context& context);
// The state recovery: closes all files, keeps a state file that is there
// (its contents did not read) as CLOGHIST.BAD with a warning, writes
// RunTotals as they stand.
void CreateState(Context& context);
// Writes RunTotals; the previous file stays whole when this fails.
void SaveState(Context& context);

}  // namespace clogstat
