#pragma once
// What a run by hand ended with, for the sysop at the terminal.

#include <string>

#include "run/context.h"

namespace clogstat {

// "clogstat: counted 12 callers and 14 connections; 320 callers in all;
// bulletins /srv/bbs/dosc/SF/DISPLAY/BULLET8.BBS and ....CLR": the callers
// and connections this run added, the total callers the bulletins show and
// where they are on the host.
std::string RunSummary(Context& context);

}  // namespace clogstat
