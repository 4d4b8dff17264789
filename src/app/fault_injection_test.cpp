// Every file operation of a whole run, made to fail in turn with every host
// error: the run recovers or stops as the run sequence says, with the
// failure's message and exit status; every file the run writes is afterwards
// its old version or the new one whole; no temporary file is left; and the
// next night's run, meeting no fault, ends with the totals of a run that met
// none (fewer only where the fault cut the scan short).

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "config/configuration_file.h"
#include "platform/host_errors.h"
#include "platform/memory_file_system.h"
#include "scan/state_file.h"
#include "support/captured_streams.h"
#include "support/excerpt_log.h"
#include "support/fixed_clock.h"
#include "textio/number_format.h"
#include "textio/number_parse.h"

namespace clogstat {
namespace {

constexpr int kHostErrors[] = {ENOENT,  ENOTDIR, EISDIR,       EACCES, EPERM,  EROFS, EBUSY,
                               ETXTBSY, ENOSPC,  ENAMETOOLONG, EMFILE, ENFILE, EIO};
constexpr FileOperation kKinds[] = {FileOperation::Lookup, FileOperation::Open,
                                    FileOperation::Read,   FileOperation::Write,
                                    FileOperation::Flush,  FileOperation::Rename};
constexpr const char* kKindNames[] = {"Lookup", "Open", "Read", "Write", "Flush", "Rename"};
constexpr std::string_view kLogPath = "C:\\SF\\WORK\\CALLERS.LOG";
// Small reads make the scan of the log many operations.
constexpr std::size_t kReadLimit = 97;

std::string StateBytes(RunTotals totals) {
  std::string bytes;
  for (const single* slot : totals.Slots()) bytes += FormatPrintedNumber(*slot) + "\r\n";
  return bytes;
}

std::vector<double> StateValues(const std::string& bytes) {
  std::vector<double> values;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) values.push_back(ParseNumber(line));
  return values;
}

// The files of a board before the run: path and bytes.
struct Scenario {
  const char* name;
  std::map<std::string, std::string> files;
};

Scenario FirstRun() { return {"first run", {{std::string(kLogPath), testing::kExcerptLog}}}; }

// The board has counted up to caller 1043 of this log; the totals also hold
// callers of logs the host has since started afresh.
Scenario ResumingRun() {
  RunTotals history;
  const auto slots = history.Slots();
  for (std::size_t i = 1; i < slots.size(); ++i) *slots[i] = static_cast<single>(100 + i);
  history.lastCaller = 1043;
  return {"resuming run",
          {{std::string(kLogPath), testing::kExcerptLog},
           {std::string(kStatePath), StateBytes(history)},
           {std::string(kConfigurationPath),
            "0\r\nHarbour Lights\r\nC:\\SF\\WORK\r\nC:\\SF\\DISPLAY\r\nSTATS.BBS\r\nSTATS.CLR\r\n"},
           {"C:\\SF\\DISPLAY\\STATS.BBS", "old plain bulletin"},
           {"C:\\SF\\DISPLAY\\STATS.CLR", "old colour bulletin"}}};
}

void SetUpBoard(MemoryFileSystem& fileSystem, const Scenario& scenario) {
  fileSystem.AddDirectory("C:\\SF\\WORK");
  fileSystem.AddDirectory("C:\\SF\\DISPLAY");
  for (const auto& [path, bytes] : scenario.files) fileSystem.SetFile(path, bytes);
  fileSystem.SetReadLimit(kReadLimit);
}

// One call of a stage, as the run met it.
struct StageCall {
  std::string stage;
  std::optional<FailureCode> failure;  // the failure that left the stage
  bool faultFired = false;             // the injected failure happened inside
};

// The real stages, each call recorded. A call that writes a file is checked
// on the spot: afterwards the file is as it was before the call, or exactly
// what the call meant to write.
class WatchedRun {
 public:
  WatchedRun(MemoryFileSystem& fileSystem, FileOperation kind, int n)
      : fileSystem_(fileSystem), kind_(kind), n_(n) {}

  Stages MakeStages() {
    const Stages real = ProgramStages();
    Stages s = real;
    s.loadConfiguration = [=, this](Context& c) {
      Call("loadConfiguration", [&] { real.loadConfiguration(c); });
    };
    s.configurationRecovery = [=, this](Context& c) {
      Watch("configurationRecovery", kConfigurationPath, DefaultConfiguration(),
            [&] { real.configurationRecovery(c); });
    };
    s.showTitleScreen = [=, this](Context& c) {
      Call("showTitleScreen", [&] { real.showTitleScreen(c); });
    };
    s.loadState = [=, this](Context& c) { Call("loadState", [&] { real.loadState(c); }); };
    s.createState = [=, this](Context& c) {
      Watch("createState", kStatePath, StateBytes(c.totals), [&] { real.createState(c); });
    };
    s.scanCallersLog = [=, this](Context& c) {
      Call("scanCallersLog", [&] { real.scanCallersLog(c); });
    };
    s.endScan = [=, this](Context& c) {
      Watch("endScan", kStatePath, StateBytes(c.totals), [&] { real.endScan(c); });
    };
    s.fitGraphScale = [=, this](Context& c) {
      Call("fitGraphScale", [&] { real.fitGraphScale(c); });
    };
    s.writeBulletin = [=, this](Context& c, BulletinStyle style) {
      const Text& name =
          style == BulletinStyle::Plain ? c.board.plainBulletinName : c.board.colorBulletinName;
      const Text path = JoinText(JoinText(c.board.displayDir, "\\"), name);
      Watch(style == BulletinStyle::Plain ? "writePlain" : "writeColor", path,
            IntendedBulletin(c, style, path), [&] { real.writeBulletin(c, style); });
    };
    return s;
  }

  std::vector<StageCall> calls;

 private:
  bool Fired() const { return fileSystem_.OperationCount(kind_) >= n_; }

  template <typename Action>
  void Call(const char* stage, Action action) {
    const bool firedBefore = Fired();
    const std::size_t index = calls.size();
    calls.push_back({stage, std::nullopt, false});
    try {
      action();
    } catch (const RunFailure& failure) {
      calls[index].failure = failure.code();
      calls[index].faultFired = !firedBefore && Fired();
      throw;
    }
    calls[index].faultFired = !firedBefore && Fired();
  }

  template <typename Action>
  void Watch(const char* stage, std::string_view path, const std::optional<std::string>& intended,
             Action action) {
    const std::optional<std::string> old = fileSystem_.File(path);
    struct Check {
      ~Check() {
        const std::optional<std::string> now = fileSystem.File(path);
        EXPECT_TRUE(now == old || now == intended)
            << stage << ": " << path << " is neither its old "
            << "version nor the new one";
      }
      MemoryFileSystem& fileSystem;
      const char* stage;
      std::string_view path;
      const std::optional<std::string>& old;
      const std::optional<std::string>& intended;
    } check{fileSystem_, stage, path, old, intended};
    Call(stage, action);
  }

  static std::string DefaultConfiguration() {
    MemoryFileSystem fileSystem;
    fileSystem.AddDirectory("C:\\SF\\WORK");
    testing::FixedClock clock;
    testing::CapturedStreams streams;
    Context context({fileSystem, clock, streams, nullptr});
    WriteDefaultConfiguration(context);
    return *fileSystem.File(kConfigurationPath);
  }

  // The bulletin the records in hand make, written on a board of its own.
  static std::optional<std::string> IntendedBulletin(const Context& c, BulletinStyle style,
                                                     const Text& path) {
    MemoryFileSystem fileSystem;
    testing::FixedClock clock;
    testing::CapturedStreams streams;
    Context copy({fileSystem, clock, streams, nullptr});
    copy.board = c.board;
    copy.totals = c.totals;
    copy.scan = c.scan;
    copy.scale = c.scale;
    copy.rowColorStep = c.rowColorStep;
    try {
      fileSystem.AddDirectory(c.board.displayDir);
      ProgramStages().writeBulletin(copy, style);
    } catch (const RunFailure&) {
      return std::nullopt;
    }
    return fileSystem.File(path);
  }

  MemoryFileSystem& fileSystem_;
  FileOperation kind_;
  int n_;
};

void ExpectStopReport(const std::string& output, FailureCode code, const std::string& where) {
  const std::string head = "\r\n" + std::string(FailureMessage(code)) +
                           " in line No line number in module CLOG_108 at address ";
  EXPECT_TRUE(output.starts_with(head) && output.size() == head.size() + 11 &&
              output.ends_with("\r\n"))
      << where << ": stop report [" << output << "], expected the message of code "
      << static_cast<int>(code);
}

// The configuration and state recoveries answer a missing file or contents
// that do not read as values; every other failure stops the run.
bool WritesAnew(FailureCode code) {
  return code == FailureCode::FileNotFound || code == FailureCode::InputPastEndOfFile ||
         code == FailureCode::Overflow || code == FailureCode::TypeMismatch;
}

// The end of the log ends the scan, and so does a log that cannot be found;
// any other failure to read it stops the run.
bool EndsTheScan(FailureCode code) {
  return code == FailureCode::InputPastEndOfFile || code == FailureCode::FileNotFound;
}

// The calls follow the run sequence: each recovery answers a failure of its
// span once, the state recovery starts the run over, and a failure nothing
// answers ends the run with its stop report and exit status 1.
void ExpectRunSequence(const std::vector<StageCall>& calls, int status, const std::string& output,
                       const std::string& where) {
  std::size_t next = 0;
  auto take = [&](const char* stage) -> const StageCall* {
    if (next >= calls.size() || calls[next].stage != stage) {
      ADD_FAILURE() << where << ": call " << next << " is "
                    << (next < calls.size() ? calls[next].stage : "missing") << ", expected "
                    << stage;
      return nullptr;
    }
    return &calls[next++];
  };
  auto stop = [&](const StageCall& call) {
    EXPECT_EQ(next, calls.size()) << where << ": a call after the stop";
    EXPECT_EQ(status, 1) << where;
    ExpectStopReport(output, *call.failure, where);
  };
  bool configurationRan = false, stateRan = false;
  for (bool restart = true; restart;) {
    restart = false;
    const StageCall* call = take("loadConfiguration");
    if (call == nullptr) return;
    if (call->failure) {
      if (configurationRan || !WritesAnew(*call->failure)) return stop(*call);
      configurationRan = true;
      if ((call = take("configurationRecovery")) == nullptr) return;
      if (call->failure) return stop(*call);
    }
    if ((call = take("showTitleScreen")) == nullptr) return;
    if (call->failure) return stop(*call);
    if ((call = take("loadState")) == nullptr) return;
    if (call->failure) {
      if (stateRan || !WritesAnew(*call->failure)) return stop(*call);
      stateRan = true;
      if ((call = take("createState")) == nullptr) return;
      if (call->failure) return stop(*call);
      restart = true;
    }
  }
  const StageCall* call = take("scanCallersLog");
  if (call == nullptr) return;
  EXPECT_TRUE(call->failure) << where << ": the scan came back without a failure";
  if (!EndsTheScan(*call->failure)) return stop(*call);
  if ((call = take("endScan")) == nullptr) return;
  if (call->failure) return stop(*call);
  for (const char* stage : {"fitGraphScale", "writePlain", "writeColor"}) {
    if ((call = take(stage)) == nullptr) return;
    if (call->failure) return stop(*call);
  }
  EXPECT_EQ(next, calls.size()) << where;
  EXPECT_EQ(status, 0) << where;
  EXPECT_EQ(output, "") << where;
}

struct RunResult {
  int status;
  std::string output;
  std::vector<StageCall> calls;
};

RunResult RunBoard(MemoryFileSystem& fileSystem, FileOperation kind, int n) {
  WatchedRun watched(fileSystem, kind, n);
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  Context context({fileSystem, clock, streams, nullptr});
  const int status = RunProgram(context, watched.MakeStages());
  for (const std::string& path : fileSystem.FilePaths())
    EXPECT_FALSE(IsTemporaryName(path)) << "left behind: " << path;
  return {status, streams.output, watched.calls};
}

// The operations of each kind that a run of the scenario makes.
std::map<FileOperation, int> OperationCounts(const Scenario& scenario) {
  MemoryFileSystem fileSystem;
  SetUpBoard(fileSystem, scenario);
  EXPECT_EQ(RunBoard(fileSystem, FileOperation::Lookup, 0).status, 0);
  std::map<FileOperation, int> counts;
  for (const FileOperation kind : kKinds) counts[kind] = fileSystem.OperationCount(kind);
  return counts;
}

std::string UninterruptedState(const Scenario& scenario) {
  MemoryFileSystem fileSystem;
  SetUpBoard(fileSystem, scenario);
  RunBoard(fileSystem, FileOperation::Lookup, 0);
  return *fileSystem.File(kStatePath);
}

// The fault fired in the call of that stage.
bool FiredIn(const RunResult& run, std::string_view stage) {
  for (const StageCall& call : run.calls)
    if (call.faultFired) return call.stage == stage;
  return false;
}

// Faults that a stage answers itself: a position file that cannot be read
// proves nothing, so the scan reads on as it would without one, to the end
// of the log; a state file that the state recovery no longer finds leaves
// nothing to keep.
bool AnsweredInside(const StageCall& call, int hostError) {
  return (call.stage == "scanCallersLog" && call.failure == FailureCode::InputPastEndOfFile) ||
         (call.stage == "createState" && !call.failure && hostError == ENOENT);
}

// After the fault, the next run meets none. The totals then equal those of a
// run that met no fault; a fault that cut the scan short, or made the state
// file read as missing, may leave counts uncounted, never counted twice.
void ExpectNextRunCatchesUp(MemoryFileSystem& fileSystem, const RunResult& faulted, int hostError,
                            const std::string& expected, const std::string& where) {
  const RunResult next = RunBoard(fileSystem, FileOperation::Lookup, 0);
  EXPECT_EQ(next.status, 0) << where << ": the next run";
  const std::string state = fileSystem.File(kStatePath).value_or("");
  if (!FiredIn(faulted, "scanCallersLog") &&
      !(hostError == ENOENT && FiredIn(faulted, "loadState"))) {
    EXPECT_EQ(state, expected) << where << ": the totals after the next run";
    return;
  }
  const std::vector<double> got = StateValues(state), want = StateValues(expected);
  ASSERT_EQ(got.size(), want.size()) << where;
  EXPECT_EQ(got[0], want[0]) << where << ": last caller after the next run";
  for (std::size_t i = 1; i < got.size(); ++i)
    EXPECT_LE(got[i], want[i]) << where << ": slot " << i + 1 << " counted twice";
}

// Only a file the program cannot find is replaced by the default.
void ExpectConfigurationKept(const MemoryFileSystem& fileSystem, const Scenario& scenario,
                             int hostError, const std::string& where) {
  const auto old = scenario.files.find(std::string(kConfigurationPath));
  if (old == scenario.files.end() || hostError == ENOENT) return;
  EXPECT_EQ(fileSystem.File(kConfigurationPath), old->second) << where << ": configuration";
}

int FailureParts() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

TEST(FaultInjection, EveryOperationOfAWholeRunFailsWithEveryHostError) {
  int injected = 0, survived = 0;
  for (const Scenario& scenario : {FirstRun(), ResumingRun()}) {
    const std::string expected = UninterruptedState(scenario);
    for (const auto& [kind, count] : OperationCounts(scenario)) {
      for (int n = 1; n <= count; ++n) {
        for (const int hostError : kHostErrors) {
          const std::string where = std::string(scenario.name) + ", " +
                                    kKindNames[static_cast<int>(kind)] + " " + std::to_string(n) +
                                    " fails with errno " + std::to_string(hostError);
          const int partsBefore = FailureParts();
          MemoryFileSystem fileSystem;
          SetUpBoard(fileSystem, scenario);
          fileSystem.FailOperation(kind, n, hostError);
          const RunResult faulted = RunBoard(fileSystem, kind, n);
          ExpectRunSequence(faulted.calls, faulted.status, faulted.output, where);
          for (const StageCall& call : faulted.calls) {
            if (call.faultFired && !AnsweredInside(call, hostError)) {
              EXPECT_EQ(call.failure, HostErrorFailure(hostError)) << where << " in " << call.stage;
            }
          }
          ExpectConfigurationKept(fileSystem, scenario, hostError, where);
          ++injected;
          ExpectNextRunCatchesUp(fileSystem, faulted, hostError, expected, where);
          if (FailureParts() == partsBefore) ++survived;
        }
      }
    }
  }
  std::cout << "faults injected: " << injected << ", survived: " << survived << "\n";
  RecordProperty("faults_injected", injected);
  RecordProperty("faults_survived", survived);
  EXPECT_EQ(survived, injected);
}

// A read error while the search looks for caller 1044 keeps caller 1043 as
// the last one counted: saving 1042, the caller the search had passed, would
// make the next run count caller 1043 (three failed passwords) a second time.
TEST(FaultInjection, AFailedResumeSearchNeverCountsACallerTwice) {
  const Scenario scenario = ResumingRun();
  const std::string expected = UninterruptedState(scenario);
  MemoryFileSystem fileSystem;
  SetUpBoard(fileSystem, scenario);
  fileSystem.FailOperation(FileOperation::Read, 6, EIO);
  RunBoard(fileSystem, FileOperation::Read, 6);
  RunBoard(fileSystem, FileOperation::Lookup, 0);
  EXPECT_EQ(fileSystem.File(kStatePath), expected);
}

}  // namespace
}  // namespace clogstat
