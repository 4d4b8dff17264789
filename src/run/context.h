#pragma once
// The program-wide records and what every stage reaches: the platform, the
// file table and the console. One Context exists from program start to end;
// main builds it with the real platform, tests with doubles.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/standard_streams.h"
#include "run/warnings.h"
#include "screen/console.h"
#include "screen/console_screen.h"
#include "text/number.h"
#include "text/text.h"

namespace clogstat {

struct BoardConfig {
  static constexpr int kValues = 6;  // a reserved number, then the five texts
  Text boardName;
  Text workDir;
  Text displayDir;
  Text plainBulletinName;
  Text colorBulletinName;
  // The values the file held when it ended before its last one; kValues
  // when it did not end too soon.
  int valuesHeld = kValues;
};

// The 19 slots of the resume state file, in the order of its lines.
enum class Slot : int {
  LastCaller,
  Speed1200,
  Speed2400,
  Speed4800,
  Speed9600,
  Speed12000,
  Speed14400,
  Speed16800,
  ReservedTotal,
  UsedColor,
  RipColor,
  BulletinsRead,
  LakotaQwk,
  CommentsToSysop,
  FailedPassword,
  FilesDownloaded,
  FilesUploaded,
  DoorsUsed,
  NewMembers,
  kCount
};

// The values of the resume state file.
struct RunTotals {
  static constexpr int kSpeedClasses = 7;  // 1200, 2400, 4800, 9600, 12000, 14400, 16800
  single lastCaller = 0;
  single speedCount[kSpeedClasses] = {};
  single reservedTotal = 0;
  single usedColor = 0;
  single ripColor = 0;
  single bulletinsRead = 0;
  single lakotaQwk = 0;
  single commentsToSysop = 0;
  single failedPassword = 0;
  single filesDownloaded = 0;
  single filesUploaded = 0;
  single doorsUsed = 0;
  single newMembers = 0;

  static constexpr int kSlots = static_cast<int>(Slot::kCount);
  static_assert(kSlots == 19, "the state file has 19 lines");

  single& At(Slot slot);
  single At(Slot slot) const { return const_cast<RunTotals&>(*this).At(slot); }
  // The values in the order of the state file's lines.
  std::array<single*, kSlots> Slots();
};

struct ScanState {
  Text startDate;
  single startCaller = 0;
  Text lastDate;
  bool resuming = false;
  single resumeTarget = 0;
};

struct GraphScale {
  single capacity = 0;
  single callersPerCell = 0;
  single labelStep = 0;
  Text labels[5];
  bool wideLabel4 = false;
  bool wideLabel5 = false;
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

enum class BulletinStyle { Plain, Color };

// The copies a run publishes after its bulletins, each by a host path of
// its own (not a drive's); empty for one not asked for.
struct PublishedCopies {
  std::string html;  // the colour bulletin as a web page
  std::string text;  // the plain bulletin in UTF-8
  std::string json;  // the figures for other tools
  bool Any() const { return !html.empty() || !text.empty() || !json.empty(); }
};

struct Platform {
  FileSystem& fileSystem;
  Clock& clock;
  StandardStreams& streams;
  Display* display;  // none when standard output is not a terminal
  Screen screen = Screen::Drawn;
};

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
