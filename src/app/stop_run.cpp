#include "app/stop_run.h"

#include <algorithm>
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
  std::string written = StopReport(failure);
  streams.WriteOutput(written);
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
    written.append(kPrompt).append("\r\n");
  }
  context.console.Leave(static_cast<int>(std::count(written.begin(), written.end(), '\n')));
  streams.WriteWarning(StopLine(failure));
  return 1;
}

}  // namespace clogstat
