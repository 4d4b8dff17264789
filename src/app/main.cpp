// clogstat: statistics bulletins from a SpitFire callers log.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/run_program.h"
#include "platform/host_platform.h"
#include "platform/host_signals.h"

namespace {

constexpr int kRefusedArgument = 2;
constexpr std::string_view kUsage = "usage: clogstat [--help | --version]";

constexpr std::string_view kHelp =
    "Usage: clogstat\n"
    "Counts the callers in the SpitFire callers log, keeps the running totals in\n"
    "C:\\SF\\WORK\\CLOGHIST.DAT and writes the statistics bulletins named in\n"
    "C:\\SF\\WORK\\CLOGSTAT.CFG (a default file is written when it is missing).\n"
    "It takes no arguments and asks nothing; run it from the board's nightly event.\n"
    "\n"
    "Drive X: is the directory in $CLOGSTAT_DRIVE_X; without it, C: is the\n"
    "current directory and other drives do not exist.\n"
    "Exit status: 0 when the run ends normally, 1 when it stops on a failure (its\n"
    "cause on standard error) or runs out of memory, 2 for an unknown argument,\n"
    "128 + N when signal N (INT, TERM, HUP) ends it.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// The argument as a terminal may show it: control bytes as \xNN.
std::string Printable(std::string_view argument) {
  std::string shown;
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown.push_back(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown.append(escape);
    }
  }
  return shown;
}

// The exit status when the arguments are answered without a run. Any
// argument but --help and --version is refused before anything else, so
// that a mistyped option (--dry-run) never makes a real run.
std::optional<int> AnswerArguments(int argc, char** argv) {
  std::string_view answered;  // the first of them
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "--version") {
      if (answered.empty()) answered = argument;
      continue;
    }
    const std::string line =
        "clogstat: unknown argument \"" + Printable(argument) + "\"; " + std::string(kUsage) + "\n";
    std::fputs(line.c_str(), stderr);
    return kRefusedArgument;
  }
  if (answered == "--help") return std::fputs(kHelp.data(), stdout) < 0;
  if (answered == "--version") return std::printf("clogstat %s\n", CLOGSTAT_VERSION) < 0;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> answered = AnswerArguments(argc, argv)) return *answered;
  clogstat::InstallSignalHandlers();
  auto fileSystem = clogstat::MakeHostFileSystem();
  auto clock = clogstat::MakeSystemClock();
  auto streams = clogstat::MakeStandardStreams();
  auto display = clogstat::MakeTerminalDisplay();
  const auto screen = display ? clogstat::Screen::Drawn : clogstat::Screen::Skipped;
  clogstat::Context context({*fileSystem, *clock, *streams, display.get(), screen});
  return clogstat::RunProgram(context);
}
