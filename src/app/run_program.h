#pragma once
// The run sequence: configuration, title screen, resume state, scan, graph
// scale, the two bulletins; the three recoveries, the one restart after the
// state file was created, and the stop on a failure no recovery answers.

#include <functional>
#include <string_view>

#include "run/context.h"

namespace clogstat {

// The lock that keeps runs one at a time.
inline constexpr std::string_view kLockPath = "C:\\SF\\WORK\\CLOGSTAT.LCK";

// The stages of a pass. The program uses ProgramStages(); tests replace
// stages with ones that fail on purpose.
struct Stages {
  std::function<void(Context&)> loadConfiguration;      // configuration recovery armed
  std::function<void(Context&)> configurationRecovery;  // default file written, then read
  std::function<void(Context&)> showTitleScreen;
  std::function<void(Context&)> loadState;         // state recovery armed
  std::function<void(Context&)> createState;       // the state recovery; the run starts over
  std::function<void(Context&)> readPositionFile;  // no recovery armed
  std::function<void(Context&)> scanCallersLog;    // end-of-scan recovery armed
  std::function<void(Context&)> endScan;           // the end-of-scan recovery
  std::function<void(Context&)> fitGraphScale;
  std::function<void(Context&, BulletinStyle)> writeBulletin;
};

Stages ProgramStages();

// Runs the whole program; returns its exit status: 0, or 1 after a stop.
int RunProgram(Context& context);
int RunProgram(Context& context, const Stages& stages);

}  // namespace clogstat
