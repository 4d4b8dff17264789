#include "app/stop_run.h"

#include "textio/stop_report.h"

namespace clogstat {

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
  return 1;
}

}  // namespace clogstat
