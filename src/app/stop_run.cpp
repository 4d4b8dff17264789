/*
 * Ends a failed run by telling the failure twice, as a report at the cursor and as one line on
 * standard error, while tallying the line ends written so that the console can be left below them.
 */
#include "app/stop_run.h"

#include <algorithm>
#include <string>

#include "text/diagnostic_text.h"
#include "text/stop_report.h"

namespace clogstat {

namespace {

int LineEnds(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

std::string StopLine(const RunFailure& failure) {
  std::string line = "clogstat: " + std::string(failure.message());
  if (failure.NamesFile())
    line.append(": ").append(NamedFile(failure.dosPath(), failure.hostPath()));
  if (!failure.cause().empty()) line.append("; ").append(ShownHostPath(failure.cause()));
  return line;
}

int StopRun(Context& context, const RunFailure& failure) {
  context.console.Flush();
  StandardStreams& streams = context.platform.streams;
  const std::string report = StopReport(failure);
  streams.WriteOutput(report);
  int lines = LineEnds(report);
  try {
    context.files.CloseAllFiles();
  } catch (const RunFailure&) {
    // The run is ending with the first failure's report; a second one changes nothing.
  }
  if (streams.Interactive()) {
    constexpr std::string_view kPrompt = "\r\nHit any key to return to system";
    streams.WriteOutput(kPrompt);
    streams.Pause();
    streams.WriteOutput("\r\n");
    // The prompt holds one line end and the write after the pause adds one, so a report with 2
    // gives 4.
    lines += LineEnds(kPrompt) + 1;
  }
  // Needs the full tally, so it follows the last output.
  context.console.Leave(lines);
  streams.WriteWarning(StopLine(failure));
  return 1;
}

}  // namespace clogstat
