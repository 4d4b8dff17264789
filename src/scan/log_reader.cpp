#include "scan/log_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "run/line_end_warning.h"
#include "scan/chunked_scan.h"
#include "scan/log_columns.h"
#include "scan/position_file.h"
#include "scan/state_file.h"
#include "screen/console_screen.h"
#include "text/crc32.h"
#include "text/failure.h"
#include "text/number_format.h"

namespace clogstat {
namespace {

constexpr int kLog = 1;

Text LogPath(const Context& context) { return JoinText(context.board.workDir, "\\CALLERS.LOG"); }

// The number text without the blank that stands for its sign.
Text Unsigned(Text number) { return number.starts_with(' ') ? number.substr(1) : number; }

// Records up to and including the caller record of resumeTarget, from the
// caller number seen so far. The test follows every record, so until the
// first caller record that number stands and the search goes on. The number
// becomes lastCaller only when the search ends: at the target, or at the end
// of the log (the host began a new log). A read that fails for another
// reason leaves the stored number, so the next run does not count again the
// callers the search had passed.
void ResumeSearch(Context& context, single seen) {
  try {
    for (;;) {
      const std::string_view record = context.files.ReadTextView(kLog).text();
      context.screen.DrawClockPanel();
      if (IsCallerRecord(record)) seen = CallerNumber(record);
      if (seen == context.scan.resumeTarget) break;
      context.screen.ShowSearching(seen);
    }
  } catch (const RunFailure& failure) {
    if (failure.code() == FailureCode::InputPastEndOfFile) {
      context.totals.lastCaller = seen;
      context.warnings.Warn(context.warnings.Name(LogPath(context))
                                .append(" does not hold caller ")
                                .append(Unsigned(FormatNumber(context.scan.resumeTarget)))
                                .append(" to resume at (a log begun afresh or edited?); "
                                        "nothing in it was counted"));
    }
    throw;
  }
  context.totals.lastCaller = seen;
}

// The start date from the first record, the start caller from the second;
// whether the second is a caller record.
bool TakeStartValues(Context& context) {
  const Text startDate(LogColumn(context.files.ReadTextField(kLog), 49, 8));
  const Text& second = context.files.ReadTextField(kLog);
  ScanState& scan = context.scan;
  scan.startDate = startDate;
  scan.startCaller = UnpaddedCallerNumber(second);
  context.screen.ShowStartInfo(scan.startDate, scan.startCaller);
  return IsCallerRecord(second);
}

// Where the last run's reading ended, when the stored place proves that
// this is the log it read: the log reaches that far (known before any byte
// there is read), its window of bytes is unchanged and the place lies past
// the start values. A line feed that has arrived after the carriage return
// there belongs to that line.
std::optional<std::uint64_t> ProvenPosition(Context& context) {
  if (!context.storedPlace) return std::nullopt;
  const LogPosition& stored = *context.storedPlace;
  if (stored.end > context.files.DataEnd(kLog)) return std::nullopt;
  const std::uint64_t window = std::min(stored.end, kPositionWindow);
  const std::string bytes = context.files.ReadBytes(kLog, stored.end - window, window + 1);
  if (bytes.size() < window || Crc32(std::string_view(bytes).substr(0, window)) != stored.logCrc)
    return std::nullopt;
  std::uint64_t position = stored.end;
  if (window > 0 && bytes[window - 1] == '\r' && bytes.size() > window && bytes[window] == '\n')
    ++position;
  if (position < context.files.ReadPosition(kLog)) return std::nullopt;
  context.storedPlaceHolds = true;
  return position;
}

// Without a proven position the scan resumes at the caller after the stored
// last caller. The log's first caller is a caller: a caller record second
// is the first caller number seen, and when it is the caller to resume at
// there is nothing to search for.
void StartAfterLastCaller(Context& context, bool secondIsCaller) {
  const ScanState& scan = context.scan;
  single& lastCaller = context.totals.lastCaller;
  if (scan.resuming && !(secondIsCaller && scan.startCaller == scan.resumeTarget))
    return ResumeSearch(context, secondIsCaller ? scan.startCaller : lastCaller);
  if (secondIsCaller) lastCaller = scan.startCaller;
}

}  // namespace

void ScanCallersLog(Context& context) { ScanCallersLogWith(context, MachineChunkPlan()); }

void ScanCallersLogWith(Context& context, const ChunkPlan& plan) {
  const Text path = LogPath(context);
  context.files.OpenForRead(kLog, path, {.extent = Extent::WholeLines, .links = Links::Any});
  const LineEndWarning lineEnds(context, kLog, path);
  const bool secondIsCaller = TakeStartValues(context);
  if (const auto position = ProvenPosition(context))
    context.files.SkipTo(kLog, *position);
  else
    StartAfterLastCaller(context, secondIsCaller);
  ClassifyRestOfLog(context, kLog, plan);
}

// A log that does not exist keeps the stored place, so that a night with
// the log away (a rotation, an unmounted share) does not throw the exact
// place away; without one it leaves no position (0), which no scan uses. A
// log that went missing while it was read did not end: nothing is saved.
void EndScan(Context& context) {
  FileTable& files = context.files;
  LogPosition& end = context.readingEnd;
  end = {};
  if (files.IsOpenForRead(kLog)) {
    if (!files.ReachedEnd(kLog)) Raise(FailureCode::FileNotFound);
    end.end = files.ReadPosition(kLog);
    const std::uint64_t window = std::min(end.end, kPositionWindow);
    end.logCrc = Crc32(files.ReadBytes(kLog, end.end - window, window));
  } else {
    context.warnings.Warn(
        context.warnings.Name(LogPath(context)).append(" does not exist; nothing was counted"));
    if (context.storedPlace) {
      end = {context.storedPlace->end, context.storedPlace->logCrc, 0};
      context.storedPlaceHolds = true;
    }
  }
  files.CloseAllFiles();
  SaveState(context);
}

}  // namespace clogstat
