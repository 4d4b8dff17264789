#pragma once
// The program-wide records and what every stage reaches: the platform, the
// file table and the console. One Context exists from program start to end;
// main builds it with the real platform, tests with doubles.

#include <cstdint>
#include <optional>

#include "files/file_table.h"
#include "run/board_config.h"
#include "run/bulletin_records.h"
#include "run/platform.h"
#include "run/run_totals.h"
#include "run/scan_state.h"
#include "run/warnings.h"
#include "screen/console.h"
#include "screen/console_screen.h"

namespace clogstat {

struct Context {
  explicit Context(const Platform& host)
      : platform(host),
        warnings(host.streams, host.fileSystem),
        files(host.fileSystem),
        console(host.clock, host.display),
        screen(console, platform.screen) {}

  Platform platform;
  BoardConfig board;
  RunTotals totals;
  ScanState scan;
  GraphScale scale;
  PublishedCopies copies;
  RunTotals loadedTotals;            // as LoadState found them, to tell what this run counted
  std::uint32_t loadedStateCrc = 0;  // of the state file's bytes as LoadState found them
  LogPosition readingEnd;            // this run's, for the position file
  // The place of the position file whose state CRC is that of the state
  // file as loaded, as read; it holds once the log proved it (or a night
  // without a log kept it), and is then saved as the old place.
  std::optional<LogPosition> storedPlace;
  bool storedPlaceHolds = false;
  Warnings warnings;
  FileTable files;
  Console console;
  ConsoleScreen screen;  // the title box and the progress panel on the console
};

}  // namespace clogstat
