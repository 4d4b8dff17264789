#pragma once
// The real host: files on the drive roots, the system clock, the standard
// streams and, when standard output is a terminal, the terminal display.

#include <memory>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/standard_streams.h"

namespace clogstat {

// Drive X: is the directory $CLOGSTAT_DRIVE_X; unless set, C: is the
// working directory at program start and other drives do not exist (on
// Windows, the host's own drive of that letter).
std::unique_ptr<FileSystem> MakeHostFileSystem();
std::unique_ptr<Clock> MakeSystemClock();
std::unique_ptr<StandardStreams> MakeStandardStreams();
// None when standard output is not a terminal (a console), or TERM is "dumb".
// Destroying it leaves the terminal sane: attributes reset, cursor visible.
std::unique_ptr<Display> MakeTerminalDisplay();

}  // namespace clogstat
