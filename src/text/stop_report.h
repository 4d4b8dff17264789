#pragma once

#include "text/failure.h"
#include "text/text.h"

namespace clogstat {

// The bytes of the stop report: a line end, then "<message> in line No line
// number in module CLOG_108 at address XXXX:XXXX" and a line end.
Text StopReport(const RunFailure& failure);

}  // namespace clogstat
