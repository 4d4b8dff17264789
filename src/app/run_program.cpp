#include "app/run_program.h"

#include "app/run_summary.h"
#include "app/stop_run.h"
#include "bulletin/published_copies.h"
#include "text/failure.h"

namespace clogstat {
namespace {

enum class Recovery { Configuration, State, EndOfScan, kCount };

// The configuration and state recoveries write their file anew, so they
// answer only a file that is missing or whose contents do not read as its
// values. Any other failure is the host's (a read error, no free handle,
// access refused): writing anew would replace the sysop's configuration or
// the running totals with defaults, so the run stops and the file stays as
// it was. The end of the scan answers the end of the log and a log that does
// not exist (a board without callers yet); any other failure to read the log
// stops the run before the state is saved, so nothing counted so far is saved
// short and nothing is counted twice by the next run.
bool Answers(Recovery recovery, FailureCode code) {
  if (recovery == Recovery::EndOfScan)
    return code == FailureCode::InputPastEndOfFile || code == FailureCode::FileNotFound;
  return code == FailureCode::FileNotFound || code == FailureCode::InputPastEndOfFile ||
         code == FailureCode::Overflow || code == FailureCode::TypeMismatch;
}

constexpr std::string_view kWaitingNote =
    ": another run holds the lock; waiting up to 60 seconds for it to end";

// One run at a time: two runs that overlap would lose the running totals or
// mix them. Only a work folder that does not exist (nor its drive) leaves
// the run without the lock (it stops anyway when it reads the configuration
// there); any
// other failure to hold the lock stops the run, naming the lock file.
std::unique_ptr<FileLock> HoldRunLock(Context& context) {
  FileSystem& fileSystem = context.platform.fileSystem;
  StandardStreams& streams = context.platform.streams;
  try {
    std::string identity;
    try {
      identity = fileSystem.Resolve(kLockPath);
    } catch (const RunFailure& failure) {
      if (failure.code() == FailureCode::PathNotFound ||
          failure.code() == FailureCode::DeviceUnavailable)
        return nullptr;
      RaiseWithCause(FailureCode::PermissionDenied,
                     std::string("the lock file cannot be reached (") +
                         std::string(failure.message()) +
                         "), and a run without it could mix its totals with another's");
    }
    return fileSystem.HoldLock(identity, [&] {
      if (streams.ErrorIsTerminal())
        context.warnings.Warn(context.warnings.Name(kLockPath).append(kWaitingNote));
    });
  } catch (RunFailure& failure) {
    failure.NameFile(kLockPath, fileSystem.HostPath(kLockPath));
    throw;
  }
}

// Which recoveries have run. A recovery runs at most once per run; a restart
// does not clear that.
class RecoveryBook {
 public:
  // Runs the span with the recovery armed. A failure inside it that the
  // recovery answers starts the recovery unless it has run already; any
  // other failure, one inside the recovery, or one after it has run, goes on
  // to the stop. True when the recovery ran.
  template <typename Span, typename Action>
  bool Guard(Recovery recovery, Span span, Action action) {
    try {
      span();
      return false;
    } catch (const RunFailure& failure) {
      bool& ran = ran_[static_cast<int>(recovery)];
      if (ran || !Answers(recovery, failure.code())) throw;
      ran = true;
      action();
      return true;
    }
  }

 private:
  bool ran_[static_cast<int>(Recovery::kCount)] = {};
};

// One pass; false when the state recovery has run and the run starts over.
bool RunPass(Context& c, const Stages& s, RecoveryBook& book) {
  c.console.ClearScreen();
  c.scale.capacity = 50;
  book.Guard(
      Recovery::Configuration, [&] { s.loadConfiguration(c); },
      [&] { s.configurationRecovery(c); });
  RefuseCopiesOverBoardFiles(c);  // the bulletins' and the log's paths are known now
  s.showTitleScreen(c);
  if (book.Guard(
          Recovery::State, [&] { s.loadState(c); }, [&] { s.createState(c); }))
    return false;
  c.loadedTotals = c.totals;
  s.readPositionFile(c);
  book.Guard(
      Recovery::EndOfScan, [&] { s.scanCallersLog(c); }, [&] { s.endScan(c); });
  return true;
}

void Finish(Context& c, const Stages& s) {
  s.fitGraphScale(c);
  s.writeBulletin(c, BulletinStyle::Plain);
  s.writeBulletin(c, BulletinStyle::Color);
  WriteCopies(c);
  c.console.SetColors(7, 0);
  c.console.ClearScreen();
  c.console.Flush();
  StandardStreams& streams = c.platform.streams;
  if (streams.ErrorIsTerminal()) streams.WriteWarning(RunSummary(c));
}

}  // namespace

int RunProgram(Context& context) { return RunProgram(context, ProgramStages()); }

int RunProgram(Context& context, const Stages& stages) {
  try {
    const std::unique_ptr<FileLock> lock = HoldRunLock(context);
    RecoveryBook book;
    while (!RunPass(context, stages, book)) {
    }
    Finish(context, stages);
    return 0;
  } catch (const RunFailure& failure) {
    return StopRun(context, failure);
  }
}

}  // namespace clogstat
