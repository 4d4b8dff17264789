#pragma once
// What the scan learns of the callers log beside the totals: its dates and
// first caller, where the resume search is going, and where reading ended.

#include <cstdint>

#include "text/number.h"
#include "text/text.h"

namespace clogstat {

struct ScanState {
  Text startDate;
  single startCaller = 0;
  Text lastDate;
  bool resuming = false;
  single resumeTarget = 0;
};

// The values of the position file: where a run's reading of the callers log
// ended, and what proves that the log and the state file are the ones it
// left.
struct LogPosition {
  std::uint64_t end = 0;       // the file position where reading ended
  std::uint32_t logCrc = 0;    // CRC-32 of the log's bytes in the window before end
  std::uint32_t stateCrc = 0;  // CRC-32 of the state file's bytes
  bool operator==(const LogPosition&) const = default;
};

}  // namespace clogstat
