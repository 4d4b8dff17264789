// clogstat: statistics bulletins from a SpitFire callers log.

#include <cstdio>
#include <string_view>

#include "app/run_program.h"
#include "platform/host_platform.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: clogstat\n"
    "Counts the callers in the SpitFire callers log, keeps the running totals in\n"
    "C:\\SF\\WORK\\CLOGHIST.DAT and writes the statistics bulletins named in\n"
    "C:\\SF\\WORK\\CLOGSTAT.CFG (a default file is written when it is missing).\n"
    "It takes no arguments and asks nothing; run it from the board's nightly event.\n"
    "\n"
    "Drive X: is the directory in $CLOGSTAT_DRIVE_X; without it, C: is the\n"
    "current directory and other drives do not exist.\n"
    "Exit status: 0 when the run ends normally, 1 when it stops on a failure.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") return std::fputs(kHelp.data(), stdout) < 0;
    if (argument == "--version") return std::printf("clogstat %s\n", CLOGSTAT_VERSION) < 0;
  }
  auto fileSystem = clogstat::MakeHostFileSystem();
  auto clock = clogstat::MakeSystemClock();
  auto streams = clogstat::MakeStandardStreams();
  auto display = clogstat::MakeTerminalDisplay();
  const auto screen = display ? clogstat::Screen::Drawn : clogstat::Screen::Skipped;
  clogstat::Context context({*fileSystem, *clock, *streams, display.get(), screen});
  return clogstat::RunProgram(context);
}
