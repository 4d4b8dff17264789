#include "scan/log_reader.h"

#include <array>
#include <string_view>

#include "app/console_screen.h"
#include "scan/log_columns.h"
#include "scan/record_classifier.h"
#include "scan/state_file.h"
#include "textio/failure.h"

namespace clogstat {
namespace {

constexpr int kLog = 1;
// Records are read a few dozen at a time, in one pass of the reader over
// its buffer, and classified in their order.
constexpr std::size_t kRecordsAtOnce = 64;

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
      const std::string_view record = context.files.ReadTextView(kLog);
      DrawClockPanel(context);
      if (IsCallerRecord(record)) seen = CallerNumber(record);
      if (seen == context.scan.resumeTarget) break;
      ShowSearching(context, seen);
    }
  } catch (const RunFailure& failure) {
    if (failure.code() == FailureCode::InputPastEndOfFile) context.totals.lastCaller = seen;
    throw;
  }
  context.totals.lastCaller = seen;
}

// The start date from the first record, the start caller from the second.
// The log's first caller is a caller: a caller record there is the first
// caller number seen, and when it is the caller to resume at there is
// nothing to search for.
void TakeStartValues(Context& context) {
  const Text startDate(LogColumn(context.files.ReadTextField(kLog), 49, 8));
  const Text& second = context.files.ReadTextField(kLog);
  ScanState& scan = context.scan;
  scan.startDate = startDate;
  scan.startCaller = CallerNumber(second);
  ShowStartInfo(context, scan.startDate, scan.startCaller);
  const single seen = IsCallerRecord(second) ? scan.startCaller : context.totals.lastCaller;
  if (scan.resuming && seen != scan.resumeTarget) return ResumeSearch(context, seen);
  context.totals.lastCaller = seen;
}

}  // namespace

void ScanCallersLog(Context& context) {
  context.files.OpenForRead(kLog, JoinText(context.board.workDir, "\\CALLERS.LOG"));
  TakeStartValues(context);
  std::array<std::string_view, kRecordsAtOnce> records;
  for (;;) {
    const std::size_t count = context.files.ReadTextViews(kLog, records);
    for (std::size_t i = 0; i < count; ++i) ClassifyRecord(context, records[i]);
  }
}

void EndScan(Context& context) {
  context.files.CloseAllFiles();
  SaveState(context);
}

}  // namespace clogstat
