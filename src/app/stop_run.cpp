#include "app/stop_run.h"

#include <string>

#include "text/diagnostic_text.h"
#include "text/stop_report.h"

namespace clogstat {

std::string StopLine(const RunFailure& failure) {
  std::string line = "clogstat: " + std::string(failure.message());
  if (failure.NamesFile()) line.append(": ").append(NamedFile(failure.dosPath(), failure.hostPath()));
  if (!failure.cause().empty()) line.append("; ").append(ShownHostPath(failure.cause()));
  return line;
}

int StopRun(Context& context, const RunFailure& failure) {
  context.console.Flush();
  StandardStreams& streams = context.platform.streams;
  streams.WriteOutput(StopReport(failure));
  try {
    context.files.CloseAllFiles();
  } catch (const RunFailure&) {
    // The run is ending with the first failure's report; a second one changes nothing.
  }
  if (streams.Interactive()) {
    streams.WriteOutput("\r\nHit any key to return to system");
    streams.Pause();
    streams.WriteOutput("\r\n");
  }
  streams.WriteWarning(StopLine(failure));
  return 1;
}

}  // namespace clogstat
