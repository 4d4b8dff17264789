#pragma once
// What a run reaches of its host: the files, the clock, the standard
// streams and the console. main gives the real ones, tests doubles.

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/standard_streams.h"
#include "screen/console_screen.h"

namespace clogstat {

struct Platform {
  FileSystem& fileSystem;
  Clock& clock;
  StandardStreams& streams;
  Display* display;  // none when standard output is not a terminal
  Screen screen = Screen::Drawn;
};

}  // namespace clogstat
