// Every file operation of a whole run, made to fail in turn with every host
// error: the run recovers or stops as the run sequence says, with the
// failure's message and exit status; every file the run writes is afterwards
// its old version or the new one whole; no temporary file is left; and the
// next night's run, meeting no fault, ends with the totals of a run that met
// none. The walk runs on the in-memory double and on real directories.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "config/configuration_file.h"
#include "platform/host_errors.h"
#include "platform/host_file_system.h"
#include "scan/position_file.h"
#include "scan/state_file.h"
#include "support/captured_streams.h"
#include "support/excerpt_log.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/small_log.h"
#include "text/number_format.h"
#include "text/number_parse.h"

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

// The board has read the first half of the log, up to a line end, and
// holds the position file of that run; the host has appended the rest.
Scenario ResumingAtPosition(const char* name, const std::string& log, const char* cut) {
  const std::size_t half = log.find(cut);
  MemoryFileSystem memory;
  memory.AddDirectory("C:\\SF\\DISPLAY");
  memory.SetFile(kLogPath, log.substr(0, half));
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  Context context({memory, clock, streams, nullptr});
  RunProgram(context);
  Scenario scenario{name, {{std::string(kLogPath), log}}};
  for (const std::string_view path : {kStatePath, kPositionPath, kConfigurationPath})
    scenario.files[std::string(path)] = *memory.File(path);
  return scenario;
}

// The board a walk runs on: its files behind a faulty file system, and a
// look at them that no fault reaches.
class WalkBoard {
 public:
  virtual ~WalkBoard() = default;
  virtual std::optional<std::string> File(std::string_view path) = 0;
  virtual std::vector<std::string> FilePaths() = 0;
  testing::FaultyFileSystem& faults() { return *faults_; }

 protected:
  void Wrap(FileSystem& inner) {
    faults_ = std::make_unique<testing::FaultyFileSystem>(inner);
    faults_->SetReadLimit(kReadLimit);
  }

 private:
  std::unique_ptr<testing::FaultyFileSystem> faults_;
};

class MemoryWalkBoard : public WalkBoard {
 public:
  explicit MemoryWalkBoard(const Scenario& scenario) {
    memory_.AddDirectory("C:\\SF\\WORK");
    memory_.AddDirectory("C:\\SF\\DISPLAY");
    for (const auto& [path, bytes] : scenario.files) memory_.SetFile(path, bytes);
    Wrap(memory_);
  }
  std::optional<std::string> File(std::string_view path) override { return memory_.File(path); }
  std::vector<std::string> FilePaths() override { return memory_.FilePaths(); }

 private:
  MemoryFileSystem memory_;
};

// Drive C: in a scratch directory, removed with the board.
class HostWalkBoard : public WalkBoard {
 public:
  explicit HostWalkBoard(const Scenario& scenario) : root_(MakeRoot()), host_(Roots(root_)) {
    std::filesystem::create_directories(root_ / "SF" / "WORK");
    std::filesystem::create_directories(root_ / "SF" / "DISPLAY");
    for (const auto& [path, bytes] : scenario.files)
      std::ofstream(host_.Resolve(path), std::ios::binary) << bytes;
    Wrap(host_);
  }
  ~HostWalkBoard() override { std::filesystem::remove_all(root_); }
  HostWalkBoard(const HostWalkBoard&) = delete;
  HostWalkBoard& operator=(const HostWalkBoard&) = delete;

  std::optional<std::string> File(std::string_view path) override {
    std::ifstream in(host_.Resolve(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> FilePaths() override {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      if (!entry.is_directory()) paths.push_back(entry.path().string());
    return paths;
  }

 private:
  static std::filesystem::path MakeRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "clogstat-walk.XXXXXX").string();
    return mkdtemp(pattern.data());
  }
  static DriveRoots Roots(const std::filesystem::path& root) {
    DriveRoots roots;
    roots['C' - 'A'] = root.string();
    return roots;
  }

  std::filesystem::path root_;
  HostFileSystem host_;
};

using MakeBoard = std::function<std::unique_ptr<WalkBoard>(const Scenario&)>;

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
  WatchedRun(WalkBoard& board, FileOperation kind, int n) : board_(board), kind_(kind), n_(n) {}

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
    s.readPositionFile = [=, this](Context& c) {
      Call("readPositionFile", [&] { real.readPositionFile(c); });
    };
    s.scanCallersLog = [=, this](Context& c) {
      for (const std::string_view path : {kStatePath, kPositionPath})
        beforeScan[std::string(path)] = board_.File(path);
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
  // The state file and its position file as the scan found them.
  std::map<std::string, std::optional<std::string>> beforeScan;

 private:
  bool Fired() const { return board_.faults().OperationCount(kind_) >= n_; }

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
    const std::optional<std::string> old = board_.File(path);
    struct Check {
      ~Check() {
        const std::optional<std::string> now = board.File(path);
        EXPECT_TRUE(now == old || now == intended)
            << stage << ": " << path << " is neither its old "
            << "version nor the new one";
      }
      WalkBoard& board;
      const char* stage;
      std::string_view path;
      const std::optional<std::string>& old;
      const std::optional<std::string>& intended;
    } check{board_, stage, path, old, intended};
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
    try {
      fileSystem.AddDirectory(c.board.displayDir);
      ProgramStages().writeBulletin(copy, style);
    } catch (const RunFailure&) {
      return std::nullopt;
    }
    return fileSystem.File(path);
  }

  WalkBoard& board_;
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

// A run ends normally and silently, or stops on the failure of its last
// stage call with that failure's report and status 1. A run that stops
// before its first stage could not hold the run lock.
void ExpectEnding(const std::vector<StageCall>& calls, int status, const std::string& output,
                  const std::string& where) {
  if (calls.empty()) {
    EXPECT_EQ(status, 1) << where;
    ExpectStopReport(output, FailureCode::PermissionDenied, where);
    return;
  }
  if (status == 0) {
    EXPECT_EQ(output, "") << where;
    EXPECT_EQ(calls.back().stage, "writeColor") << where << ": a normal end before the last stage";
    return;
  }
  EXPECT_EQ(status, 1) << where;
  ASSERT_TRUE(calls.back().failure) << where << ": a stop after a stage that succeeded";
  ExpectStopReport(output, *calls.back().failure, where);
}

struct RunResult {
  int status;
  std::string output;
  std::vector<StageCall> calls;
  std::map<std::string, std::optional<std::string>> beforeScan;
};

RunResult RunBoard(WalkBoard& board, FileOperation kind, int n) {
  WatchedRun watched(board, kind, n);
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  Context context({board.faults(), clock, streams, nullptr});
  const int status = RunProgram(context, watched.MakeStages());
  for (const std::string& path : board.FilePaths())
    EXPECT_FALSE(IsTemporaryName(path)) << "left behind: " << path;
  return {status, streams.output, watched.calls, watched.beforeScan};
}

// The operations of each kind that a run of the scenario makes, and the
// state file it leaves.
std::map<FileOperation, int> OperationCounts(const MakeBoard& make, const Scenario& scenario) {
  const auto board = make(scenario);
  EXPECT_EQ(RunBoard(*board, FileOperation::Lookup, 0).status, 0);
  std::map<FileOperation, int> counts;
  for (const FileOperation kind : kKinds) counts[kind] = board->faults().OperationCount(kind);
  return counts;
}

std::string UninterruptedState(const MakeBoard& make, const Scenario& scenario) {
  const auto board = make(scenario);
  RunBoard(*board, FileOperation::Lookup, 0);
  return *board->File(kStatePath);
}

// The fault fired in the call of that stage.
bool FiredIn(const RunResult& run, std::string_view stage) {
  for (const StageCall& call : run.calls)
    if (call.faultFired) return call.stage == stage;
  return false;
}

// Faults that a stage answers itself: a position file that cannot be found
// proves nothing, so the scan reads on as it would without one; a state
// file that the state recovery no longer finds leaves nothing to keep.
bool AnsweredInside(const StageCall& call, int hostError) {
  return (call.stage == "readPositionFile" && !call.failure && hostError == ENOENT) ||
         (call.stage == "createState" && !call.failure && hostError == ENOENT);
}

// The totals a run leaves: of the scenario, and of the scenario without its
// position file (a position file that read as missing proves nothing, and
// the run finds its place by caller number).
struct ExpectedStates {
  std::string whole;
  std::string withoutPlace;
};

// After the fault, the next run meets none. The totals then equal those of a
// run that met no fault: a failure to read the log stops the run before
// anything is saved. A position file that read as missing gives the totals
// of a board without one; only a state file that read as missing may have
// lost counts, never counted one twice.
void ExpectNextRunCatchesUp(WalkBoard& board, int hostError, const RunResult& faulted,
                            const ExpectedStates& expected, const std::string& where) {
  const RunResult next = RunBoard(board, FileOperation::Lookup, 0);
  EXPECT_EQ(next.status, 0) << where << ": the next run";
  const std::string state = board.File(kStatePath).value_or("");
  if (hostError == ENOENT && FiredIn(faulted, "readPositionFile") && faulted.status == 0) {
    EXPECT_EQ(state, expected.withoutPlace) << where << ": the totals after the next run";
    return;
  }
  if (!(hostError == ENOENT && FiredIn(faulted, "loadState"))) {
    EXPECT_EQ(state, expected.whole) << where << ": the totals after the next run";
    return;
  }
  const std::vector<double> got = StateValues(state), want = StateValues(expected.whole);
  ASSERT_EQ(got.size(), want.size()) << where;
  EXPECT_EQ(got[0], want[0]) << where << ": last caller after the next run";
  for (std::size_t i = 1; i < got.size(); ++i)
    EXPECT_LE(got[i], want[i]) << where << ": slot " << i + 1 << " counted twice";
}

// Only a file the program cannot find is replaced by the default.
void ExpectConfigurationKept(WalkBoard& board, const Scenario& scenario, int hostError,
                             const std::string& where) {
  const auto old = scenario.files.find(std::string(kConfigurationPath));
  if (old == scenario.files.end() || hostError == ENOENT) return;
  EXPECT_EQ(board.File(kConfigurationPath), old->second) << where << ": configuration";
}

// A fault in reading the log stops the run and leaves the state file and
// its position file as the scan found them; only a log that cannot be found
// at all is the end of the scan.
void ExpectStateKeptAfterALogFault(WalkBoard& board, const RunResult& faulted, int hostError,
                                   const std::string& where) {
  for (const StageCall& call : faulted.calls) {
    if (!call.faultFired || call.stage != "scanCallersLog" || AnsweredInside(call, hostError) ||
        (faulted.status == 0 && call.failure == FailureCode::FileNotFound))
      continue;
    EXPECT_EQ(faulted.status, 1) << where;
    for (const auto& [path, before] : faulted.beforeScan)
      EXPECT_EQ(board.File(path), before) << where << ": " << path;
  }
}

int FailureParts() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// What a walk did: the operations its scenarios' runs make, the faults it
// injected (each one raised), and those of them every check survived.
struct WalkCounts {
  int operations = 0;
  int injected = 0;
  int survived = 0;
};

// Every operation of the scenarios' runs fails in turn with each of the
// host errors.
WalkCounts WalkFaults(const MakeBoard& make, std::span<const int> hostErrors) {
  WalkCounts walk;
  // Two nodes logged callers 3 and 5 off before 2 and 4: only the position
  // tells where the last run stopped, the caller search counts again.
  const Scenario scenarios[] = {
      FirstRun(), ResumingRun(),
      ResumingAtPosition("resuming at a position", testing::kExcerptLog, "Caller #1044"),
      ResumingAtPosition("resuming at a position, two nodes", testing::SmallLog({1, 3, 2, 5, 4, 6}),
                         "Caller #5")};
  for (const Scenario& scenario : scenarios) {
    Scenario withoutPlace = scenario;
    withoutPlace.files.erase(std::string(kPositionPath));
    const ExpectedStates expected{UninterruptedState(make, scenario),
                                  UninterruptedState(make, withoutPlace)};
    for (const auto& [kind, count] : OperationCounts(make, scenario)) {
      // Every run looks files up, opens, reads, writes, flushes and renames.
      EXPECT_GT(count, 0) << scenario.name << ": no " << kKindNames[static_cast<int>(kind)];
      walk.operations += count;
      for (int n = 1; n <= count; ++n) {
        for (const int hostError : hostErrors) {
          const std::string where = std::string(scenario.name) + ", " +
                                    kKindNames[static_cast<int>(kind)] + " " + std::to_string(n) +
                                    " fails with errno " + std::to_string(hostError);
          const int partsBefore = FailureParts();
          const auto board = make(scenario);
          board->faults().FailOperation(kind, n, hostError);
          const RunResult faulted = RunBoard(*board, kind, n);
          EXPECT_TRUE(board->faults().Fired()) << where << ": the fault was never raised";
          ExpectEnding(faulted.calls, faulted.status, faulted.output, where);
          for (const StageCall& call : faulted.calls) {
            if (call.faultFired && !AnsweredInside(call, hostError)) {
              EXPECT_EQ(call.failure, HostErrorFailure(hostError)) << where << " in " << call.stage;
            }
          }
          ExpectConfigurationKept(*board, scenario, hostError, where);
          ExpectStateKeptAfterALogFault(*board, faulted, hostError, where);
          if (board->faults().Fired()) ++walk.injected;
          ExpectNextRunCatchesUp(*board, hostError, faulted, expected, where);
          if (FailureParts() == partsBefore) ++walk.survived;
        }
      }
    }
  }
  return walk;
}

// Each operation failed with each host error, and every check held.
void ExpectWholeWalk(const WalkCounts& walk, std::size_t hostErrors) {
  std::cout << "operations: " << walk.operations << ", faults injected: " << walk.injected
            << ", survived: " << walk.survived << "\n";
  EXPECT_GE(walk.injected, walk.operations * static_cast<int>(hostErrors));
  EXPECT_EQ(walk.survived, walk.injected);
}

TEST(FaultInjection, EveryOperationOfAWholeRunFailsWithEveryHostError) {
  const WalkCounts walk = WalkFaults(
      [](const Scenario& scenario) { return std::make_unique<MemoryWalkBoard>(scenario); },
      kHostErrors);
  RecordProperty("faults_injected", walk.injected);
  RecordProperty("faults_survived", walk.survived);
  ExpectWholeWalk(walk, std::size(kHostErrors));
}

// The same walk on real directories, with the host's own file system under
// the faults: a fault of one kind is raised where the host would raise it.
TEST(FaultInjection, TheWalkHoldsOnTheHostsFileSystem) {
  constexpr int kSomeHostErrors[] = {ENOENT, EACCES, EROFS, ENOSPC, EIO};
  ExpectWholeWalk(
      WalkFaults([](const Scenario& scenario) { return std::make_unique<HostWalkBoard>(scenario); },
                 kSomeHostErrors),
      std::size(kSomeHostErrors));
}

// The number of the run's first read of the callers log: the first read
// whose failure comes inside the scan.
int FirstLogRead(const Scenario& scenario) {
  for (int n = 1;; ++n) {
    MemoryWalkBoard board(scenario);
    board.faults().FailOperation(FileOperation::Read, n, EIO);
    const RunResult run = RunBoard(board, FileOperation::Read, n);
    if (FiredIn(run, "scanCallersLog")) return n;
    if (!board.faults().Fired()) return 0;  // the run never read the log
  }
}

// A read error while the search looks for caller 1044, between callers 1042
// and 1043 of the log, keeps caller 1043 as the last one counted: saving
// 1042, the caller the search had passed, would make the next run count
// caller 1043 (three failed passwords) a second time.
TEST(FaultInjection, AFailedResumeSearchNeverCountsACallerTwice) {
  const Scenario scenario = ResumingRun();
  const std::string expected = UninterruptedState(
      [](const Scenario& s) { return std::make_unique<MemoryWalkBoard>(s); }, scenario);
  const int firstLogRead = FirstLogRead(scenario);
  ASSERT_GT(firstLogRead, 0);
  // Reads of 97 bytes: Caller #1042 begins at byte 432, #1043 at 890.
  const int betweenTheCallers = firstLogRead + 7;
  MemoryWalkBoard board(scenario);
  board.faults().FailOperation(FileOperation::Read, betweenTheCallers, EIO);
  const RunResult faulted = RunBoard(board, FileOperation::Read, betweenTheCallers);
  ASSERT_TRUE(FiredIn(faulted, "scanCallersLog")) << "the read error came outside the scan";
  EXPECT_EQ(faulted.status, 1);
  EXPECT_EQ(StateValues(board.File(kStatePath).value_or("")).at(0), 1043)
      << "the last caller counted after the failed search";
  RunBoard(board, FileOperation::Lookup, 0);
  EXPECT_EQ(board.File(kStatePath), expected);
}

}  // namespace
}  // namespace clogstat
