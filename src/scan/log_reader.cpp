#include "scan/log_reader.h"

#include "app/console_screen.h"
#include "scan/log_columns.h"
#include "scan/record_classifier.h"
#include "scan/state_file.h"

namespace clogstat {
namespace {

constexpr int kLog = 1;

// Records up to and including the caller record of resumeTarget. The test
// follows every record, so until the first caller record the stored number
// stands and the search goes on.
void ResumeSearch(Context& context) {
  single& lastCaller = context.totals.lastCaller;
  for (;;) {
    const std::string_view record = context.files.ReadTextView(kLog);
    DrawClockPanel(context);
    if (IsCallerRecord(record)) lastCaller = CallerNumber(record);
    if (lastCaller == context.scan.resumeTarget) return;
    ShowSearching(context, lastCaller);
  }
}

// The start date from the first record, the start caller from the second.
// The log's first caller is a caller: when the second record is a caller
// record it sets lastCaller, and when it is the caller to resume at there
// is nothing to search for. Returns whether the resume search is needed.
bool TakeStartValues(Context& context) {
  const Text startDate(LogColumn(context.files.ReadTextField(kLog), 49, 8));
  const Text& second = context.files.ReadTextField(kLog);
  ScanState& scan = context.scan;
  scan.startDate = startDate;
  scan.startCaller = CallerNumber(second);
  ShowStartInfo(context, scan.startDate, scan.startCaller);
  if (!IsCallerRecord(second)) return scan.resuming;
  context.totals.lastCaller = scan.startCaller;
  return scan.resuming && scan.startCaller != scan.resumeTarget;
}

}  // namespace

void ScanCallersLog(Context& context) {
  context.files.OpenForRead(kLog, JoinText(context.board.workDir, "\\CALLERS.LOG"));
  if (TakeStartValues(context)) ResumeSearch(context);
  for (;;) ClassifyRecord(context, context.files.ReadTextView(kLog));
}

void EndScan(Context& context) {
  context.files.CloseAllFiles();
  SaveState(context);
}

}  // namespace clogstat
