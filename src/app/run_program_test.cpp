#include "app/run_program.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/captured_streams.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "text/failure.h"

namespace clogstat {
namespace {

// Stages that write their names into a trace and fail on the calls a case names.
class ScriptedRun {
 public:
  // Keys are stage names as given in MakeStages, with an optional call number; a key that matches
  // no call simply leaves the run without that failure.
  explicit ScriptedRun(std::map<std::string, FailureCode> failing) : failing_(std::move(failing)) {}

  // The returned stages hold a pointer to this object, so it must outlive the run that uses them.
  // The stage name is captured by copy because the parameter of step is gone once step returns.
  Stages MakeStages() {
    auto step = [this](std::string name) {
      return [this, name](Context& context) { Call(context, name); };
    };
    // Filled by position: the order must match the members of Stages, or a name in the trace would
    // stand for another stage.
    return {step("config"),
            step("configRecovery"),
            step("title"),
            step("state"),
            step("createState"),
            step("place"),
            step("scan"),
            step("endScan"),
            step("fit"),
            [this](Context& context, BulletinStyle style) {
              // One slot serves both bulletins, so the style picks the name and a case can fail
              // either one alone.
              Call(context, style == BulletinStyle::Plain ? "plain" : "color");
            }};
  }

  std::string trace;

 private:
  // A failing entry "name#n" fails the n-th call of the stage; "name" every call.
  void Call(Context& context, const std::string& name) {
    // A new map entry starts at 0, so the first call counts as 1. The count runs on across a
    // restart, which is what lets "state#1" fail the first pass and spare the second.
    const int call = ++calls_[name];
    trace += (trace.empty() ? "" : " ") + name;
    // Shows the capacity each pass starts with, so a restart that kept an old value would change
    // the trace.
    if (name == "config") trace.append("@").append(FormatCapacity(context));
    // With the key "state#1", call 1 looks up "state" and then "state#1" and fails; call 2 looks
    // up "state" and "state#2", finds neither and passes.
    for (const auto& key : {name, name + "#" + std::to_string(call)}) {
      if (auto it = failing_.find(key); it != failing_.end()) {
        // The mark goes in before Raise, which leaves the function by throwing.
        trace += "!";
        Raise(it->second);
      }
    }
  }
  static std::string FormatCapacity(const Context& context) {
    // The cast drops the fraction, giving "50" where to_string on the floating value would give
    // "50.000000".
    return std::to_string(static_cast<int>(context.scale.capacity));
  }

  std::map<std::string, FailureCode> failing_;
  std::map<std::string, int> calls_;
};

struct RunCase {
  const char* name;
  std::map<std::string, FailureCode> failing;
  // Stage names in call order, separated by spaces; "!" follows a call that failed, and "@" the
  // capacity at a config call.
  const char* trace;
  int exitStatus;
  const char* stopMessage;  // empty when the run ends normally
};

// The trace of one undisturbed pass and its finish; no recovery stage appears in it.
const char* const kWholeRun = "config@50 title state place scan fit plain color";

// The recoveries that have run are remembered across the restart. So when config fails on both
// passes and state on the first, pass one recovers both, while pass two stops at config with
// "config@50!" and status 1.
TEST(RunProgram, RecoversOrStopsAsTheFailureHandlingRules) {
  const RunCase cases[] = {
      {"no failure: the stages in order", {}, kWholeRun, 0, ""},
      {"end of the log starts the end-of-scan recovery",
       {{"scan", FailureCode::InputPastEndOfFile}},
       "config@50 title state place scan! endScan fit plain color",
       0,
       ""},
      {"configuration probe fails: default written and read",
       {{"config", FailureCode::FileNotFound}},
       "config@50! configRecovery title state place scan fit plain color",
       0,
       ""},
      {"failure inside the configuration recovery stops",
       {{"config", FailureCode::FileNotFound}, {"configRecovery", FailureCode::FileAlreadyOpen}},
       "config@50! configRecovery!",
       1,
       "File already open"},
      {"state missing: created, then the run starts over",
       {{"state#1", FailureCode::FileNotFound}},
       "config@50 title state! createState config@50 title state place scan fit plain color",
       0,
       ""},
      {"state unreadable on the restarted pass stops",
       {{"state", FailureCode::FileNotFound}},
       "config@50 title state! createState config@50 title state!",
       1,
       "File not found"},
      {"state file cannot be created: no restart",
       {{"state", FailureCode::FileNotFound}, {"createState", FailureCode::PathNotFound}},
       "config@50 title state! createState!",
       1,
       "Path not found"},
      {"configuration recovery ran on the first pass: the restart does not re-arm it",
       {{"config", FailureCode::FileNotFound}, {"state#1", FailureCode::FileNotFound}},
       "config@50! configRecovery title state! createState config@50!",
       1,
       "File not found"},
      {"failure inside the end-of-scan recovery stops",
       {{"scan", FailureCode::InputPastEndOfFile}, {"endScan", FailureCode::DiskFull}},
       "config@50 title state place scan! endScan!",
       1,
       "Disk full"},
      {"a host failure of the configuration file stops: the sysop's file is not replaced",
       {{"config", FailureCode::DeviceIoError}},
       "config@50!",
       1,
       "Device I/O error"},
      {"a host failure of the state file stops: the running totals are not replaced",
       {{"state", FailureCode::TooManyFiles}},
       "config@50 title state!",
       1,
       "Too many files"},
      {"a state file that ends early or holds a number out of range is created anew",
       {{"state#1", FailureCode::Overflow}},
       "config@50 title state! createState config@50 title state place scan fit plain color",
       0,
       ""},
      {"a position file that cannot be read stops: no recovery answers it",
       {{"place", FailureCode::DeviceIoError}},
       "config@50 title state place!",
       1,
       "Device I/O error"},
      {"a missing state file is created before the position file is read",
       {{"state#1", FailureCode::FileNotFound}, {"place", FailureCode::FileNotFound}},
       "config@50 title state! createState config@50 title state place!",
       1,
       "File not found"},
      {"title screen lies outside every span",
       {{"title", FailureCode::Overflow}},
       "config@50 title!",
       1,
       "Overflow"},
      {"plain bulletin fails: the colour one is not attempted",
       {{"plain", FailureCode::PathNotFound}},
       "config@50 title state place scan fit plain!",
       1,
       "Path not found"},
      {"colour bulletin fails after the plain one",
       {{"color", FailureCode::DiskFull}},
       "config@50 title state place scan fit plain color!",
       1,
       "Disk full"},
  };
  for (const RunCase& c : cases) {
    // Built inside the loop so that output and call counts of one case cannot reach the next.
    MemoryFileSystem fileSystem;  // the scripted stages touch no file
    testing::FixedClock clock;
    testing::CapturedStreams streams;
    Context context({fileSystem, clock, streams, nullptr});
    ScriptedRun run(c.failing);
    EXPECT_EQ(RunProgram(context, run.MakeStages()), c.exitStatus) << c.name;
    EXPECT_EQ(run.trace, c.trace) << c.name;
    const std::string message = c.stopMessage;
    if (message.empty()) {
      EXPECT_EQ(streams.output, "") << c.name;
    } else {
      // Compares the beginning alone: the text after "address" is left open.
      EXPECT_TRUE(streams.output.starts_with(
          "\r\n" + message + " in line No line number in module CLOG_108 at address "))
          << c.name << ": " << streams.output;
    }
  }
}

// A pass that is started over must not inherit the graph scale the abandoned pass left behind.
TEST(RunProgram, RestartedPassSetsTheStartCapacityAgain) {
  MemoryFileSystem fileSystem;
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  Context context({fileSystem, clock, streams, nullptr});
  ScriptedRun run({});
  Stages stages = run.MakeStages();
  int loads = 0;
  stages.loadState = [&](Context& c) {
    // Changed before the failure, since Raise ends the call. The first load fails, createState
    // runs and the pass starts over; the second load succeeds and ends the loop.
    c.scale.capacity = 300;
    if (++loads == 1) Raise(FailureCode::FileNotFound);
  };
  std::vector<single> seen;
  stages.loadConfiguration = [&](Context& c) { seen.push_back(c.scale.capacity); };
  EXPECT_EQ(RunProgram(context, stages), 0);
  // One entry per pass. Without the reset at the start of a pass the second would be 300.
  EXPECT_EQ(seen, (std::vector<single>{50, 50}));
}

TEST(RunProgram, NormalEndLeavesTheScreenBlankInLightGreyOnBlack) {
  MemoryFileSystem fileSystem;
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  Context context({fileSystem, clock, streams, nullptr});
  ScriptedRun run({});
  Stages stages = run.MakeStages();
  // Leaves text and other colours behind, so the blank screen checked below can come only from the
  // end of the run.
  stages.showTitleScreen = [](Context& c) {
    c.console.SetColors(14, 9);
    c.console.PrintText("box", LineEnd::End);
  };
  EXPECT_EQ(RunProgram(context, stages), 0);
  const ScreenModel& screen = context.console.model();
  // Two far corners stand for the whole screen. The colours must be set before the final clear for
  // the blank cells to carry 7 on 0.
  EXPECT_EQ(screen.At(1, 1), (Cell{' ', 7, 0}));
  EXPECT_EQ(screen.At(24, 80), (Cell{' ', 7, 0}));
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 1);
}

// A stop must leave what was on the screen readable, and may wait for a key only where someone can
// press one; unattended, the wait would hang the run.
TEST(RunProgram, StopKeepsTheScreenAndPausesOnlyAtAConsole) {
  for (bool interactive : {false, true}) {
    MemoryFileSystem fileSystem;  // the scripted stages touch no file
    testing::FixedClock clock;
    testing::CapturedStreams streams;
    streams.interactive = interactive;
    Context context({fileSystem, clock, streams, nullptr});
    ScriptedRun run({{"title", FailureCode::Overflow}});
    Stages stages = run.MakeStages();
    // The text is printed here because a pass clears the screen just before this stage and the
    // title stage, which follows, is the one that fails.
    stages.loadConfiguration = [](Context& c) {
      c.console.SetColors(14, 9);
      c.console.PrintText("kept", LineEnd::Open);
    };
    EXPECT_EQ(RunProgram(context, stages), 1);
    // The first letter still in its own colours shows that the stop did not pass through the
    // clearing done at a normal end.
    EXPECT_EQ(context.console.model().At(1, 1), (Cell{'k', 14, 9}));
    // The prompt and the pause go together: both at a console, neither without one.
    EXPECT_EQ(streams.output.ends_with("\r\nHit any key to return to system\r\n"), interactive);
    EXPECT_EQ(streams.pauses, interactive ? 1 : 0);
  }
}

}  // namespace
}  // namespace clogstat
