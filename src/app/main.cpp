// clogstat: statistics bulletins from a SpitFire callers log.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/arguments.h"
#include "app/run_program.h"
#include "app/show_totals.h"
#include "app/stop_run.h"
#include "platform/host_platform.h"
#include "platform/host_signals.h"
#include "text/failure.h"

namespace {

using clogstat::Arguments;

// Status for a command line that is turned down before a run starts; failures after that point
// give 1, so a caller can tell the two apart.
constexpr int kRefusedArgument = 2;

constexpr std::string_view kHelp =
    "Usage: clogstat [--html=FILE] [--text=FILE] [--json=FILE]\n"
    "       clogstat --totals [--json]\n"
    "Counts the callers in the SpitFire callers log, keeps the running totals in\n"
    "C:\\SF\\WORK\\CLOGHIST.DAT and writes the statistics bulletins named in\n"
    "C:\\SF\\WORK\\CLOGSTAT.CFG (a default file is written when it is missing).\n"
    "It asks nothing; run it from the board's nightly event.\n"
    "\n"
    "Drive X: is the directory in $CLOGSTAT_DRIVE_X; without it, C: is the\n"
    "current directory and other drives do not exist.\n"
    "Exit status: 0 when the run ends normally, 1 when it stops on a failure (its\n"
    "cause on standard error) or runs out of memory, 2 for a refused argument,\n"
    "128 + N when signal N (INT, TERM, HUP) ends it.\n"
    "\n"
    "  --html=FILE  also write the colour bulletin as a web page (UTF-8 HTML)\n"
    "  --text=FILE  also write the plain bulletin as UTF-8 text with LF line ends\n"
    "  --json=FILE  also write the bulletin's figures as a JSON object\n"
    "               (FILE is a path on this host, relative to the current directory)\n"
    "  --totals     show the stored totals and write nothing; with --json as JSON\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n";

// The text whole on standard output; false when it cannot be written there
// (a full device, a closed pipe).
bool Print(std::string_view text) {
  // fwrite may leave the text in the stdio buffer, so success is known only after the flush; a
  // short write skips the flush and already gives false.
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

// Joins the reason and the usage line into one line on standard error and hands back the status,
// so main can return the result directly.
int Refuse(const std::string& why) {
  const std::string line = "clogstat: " + why + "; " + std::string(clogstat::kUsage) + "\n";
  std::fputs(line.c_str(), stderr);
  return kRefusedArgument;
}

// StoredTotals reports failure by throwing, and RunProgram with its own catch is not on this path,
// so the failure is turned into a warning line and status 1 here.
int ShowTotals(clogstat::Context& context, bool asJson) {
  try {
    return Print(clogstat::StoredTotals(context, asJson)) ? 0 : 1;
  } catch (const clogstat::RunFailure& failure) {
    context.platform.streams.WriteWarning(clogstat::StopLine(failure));
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program name. With argc 3 the vector holds two views; with argc 0 both ends are argv
  // and it is empty, where a fixed +1 would start the range past its end. The views point into
  // argv, which outlives them.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Arguments read = clogstat::ReadArguments(arguments);
  if (!read.refusal.empty()) return Refuse(read.refusal);
  if (read.action == Arguments::Action::Help) return Print(kHelp) ? 0 : 1;
  if (read.action == Arguments::Action::Version)
    return Print(std::string("clogstat ") + CLOGSTAT_VERSION + "\n") ? 0 : 1;
  // Help and version have returned by now; the handlers go in before the first file system object
  // is made.
  clogstat::InstallSignalHandlers();
  auto fileSystem = clogstat::MakeHostFileSystem();
  // Copy paths turned down here end with status 2 before a context exists. A copy that would
  // replace a board file is found later, inside the run, once the configuration has named those
  // files, and ends with 1.
  if (const std::string refusal = clogstat::RefuseCopyTargets(*fileSystem, read.copies);
      !refusal.empty())
    return Refuse(refusal);
  auto clock = clogstat::MakeSystemClock();
  auto streams = clogstat::MakeStandardStreams();
  if (read.action == Arguments::Action::Totals) {
    // The totals need no screen, so this branch comes before the terminal display is made and
    // passes a null display.
    clogstat::Context context({*fileSystem, *clock, *streams, nullptr, clogstat::Screen::Skipped});
    return ShowTotals(context, read.totalsAsJson);
  }
  auto display = clogstat::MakeTerminalDisplay();
  // A null display means there is no terminal to draw on, and the run goes on with the screen
  // skipped.
  const auto screen = display ? clogstat::Screen::Drawn : clogstat::Screen::Skipped;
  // The context gets a plain pointer to the display, which stays owned here; declared after its
  // owners, it is destroyed before them.
  clogstat::Context context({*fileSystem, *clock, *streams, display.get(), screen});
  context.copies = read.copies;
  return clogstat::RunProgram(context);
}
