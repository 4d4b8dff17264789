// The scan's main loop in chunks on worker threads against the loop record
// by record: the same slots to the bit, lastDate, saved position and state
// files, and the same screen, on generated logs of one to four nodes, with
// hostile lines and bytes, from a first run, a resume search and a proven
// position, with counters past 2^24.

#include "scan/chunked_scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <optional>
#include <random>
#include <string>

#include "loggen/log_generator.h"
#include "scan/log_reader.h"
#include "scan/position_file.h"
#include "scan/state_file.h"
#include "support/failure_of.h"
#include "support/hostile_lines.h"
#include "support/memory_board.h"

namespace clogstat {
namespace {

using testing::FailureOf;
using testing::MemoryBoard;

constexpr ChunkPlan kRecordByRecord{};

// Asked after every few elements; due at every third question.
class EveryThirdDisplay : public Display {
 public:
  bool Due() override { return ++asked_ % 3 == 0; }
  void Refresh(const ScreenModel&) override {}
  void Flush(const ScreenModel&) override {}
  void Leave(int) override {}

 private:
  int asked_ = 0;
};

// The state file of a stored last caller and one value in every counter.
std::string StateFile(single lastCaller, single counters) {
  std::string file = FormatPrintedNumber(lastCaller) + "\r\n";
  for (int i = 1; i < RunTotals::kSlots; ++i) file += FormatPrintedNumber(counters) + "\r\n";
  return file;
}

struct LogSetup {
  std::string log;
  std::string earlierLog;  // when not empty, a run over it first leaves its state and position
  single storedLastCaller = 0;
  single storedCounters = 0;
  bool display = false;
  Screen screen = Screen::Drawn;  // skipped: only the last notes of a chunk are kept
};

struct Result {
  std::optional<FailureCode> end;
  std::array<std::uint32_t, RunTotals::kSlots> slots{};
  ScanState scan;
  LogPosition readingEnd;
  std::optional<std::string> state;
  std::optional<std::string> position;
  ScreenModel screen;
};

// One scan as the run sequence makes it, on the title screen: state loaded,
// scan, end of scan when the log ended.
Result ScanOnce(MemoryBoard& board, const ChunkPlan& plan, bool withDisplay,
                Screen screen = Screen::Drawn) {
  EveryThirdDisplay display;
  Context context(
      Platform{board.faults, board.clock, board.streams, withDisplay ? &display : nullptr, screen});
  context.board.workDir = "C:\\SF\\WORK";
  context.screen.ShowTitleScreen();
  LoadState(context);
  Result result;
  result.end = FailureOf([&] { ScanCallersLogWith(context, plan); });
  if (result.end == FailureCode::InputPastEndOfFile) EndScan(context);
  context.console.Settle();
  for (int i = 0; i < RunTotals::kSlots; ++i)
    result.slots[i] = std::bit_cast<std::uint32_t>(context.totals.At(static_cast<Slot>(i)));
  result.scan = context.scan;
  result.readingEnd = context.readingEnd;
  result.state = board.fileSystem.File(testing::kStateFilePath);
  result.position = board.fileSystem.File(kPositionPath);
  result.screen = context.console.model();
  return result;
}

Result Scan(const LogSetup& setup, const ChunkPlan& plan) {
  MemoryBoard board;
  board.fileSystem.SetFile(testing::kStateFilePath,
                           StateFile(setup.storedLastCaller, setup.storedCounters));
  if (!setup.earlierLog.empty()) {
    board.fileSystem.SetFile(testing::kLogPath, setup.earlierLog);
    ScanOnce(board, kRecordByRecord, false);
  }
  board.fileSystem.SetFile(testing::kLogPath, setup.log);
  return ScanOnce(board, plan, setup.display, setup.screen);
}

void ExpectSame(const Result& inOrder, const Result& chunked, const std::string& where) {
  EXPECT_EQ(inOrder.end, chunked.end) << where;
  EXPECT_EQ(inOrder.slots, chunked.slots) << where;
  EXPECT_EQ(inOrder.scan.startDate, chunked.scan.startDate) << where;
  EXPECT_EQ(inOrder.scan.startCaller, chunked.scan.startCaller) << where;
  EXPECT_EQ(inOrder.scan.lastDate, chunked.scan.lastDate) << where;
  EXPECT_EQ(inOrder.readingEnd, chunked.readingEnd) << where;
  EXPECT_EQ(inOrder.state, chunked.state) << where;
  EXPECT_EQ(inOrder.position, chunked.position) << where;
  const ScreenModel& a = inOrder.screen;
  const ScreenModel& b = chunked.screen;
  EXPECT_EQ(a.characters, b.characters) << where;
  EXPECT_EQ(a.attributes, b.attributes) << where;
  EXPECT_EQ(std::tie(a.cursorRow, a.cursorColumn, a.foreground, a.background),
            std::tie(b.cursorRow, b.cursorColumn, b.foreground, b.background))
      << where;
}

// Bytes where the common field ends or does not apply, put at random places.
std::string WithHostileBytes(std::string log, std::mt19937_64& random) {
  static const std::string kBytes = std::string("\"\r\n,\t \x1a", 7) + '\0';
  const std::size_t count = 1 + random() % 6;
  for (std::size_t i = 0; i < count && !log.empty(); ++i)
    log[random() % log.size()] = kBytes[random() % kBytes.size()];
  return log;
}

// A cut of the log just past a line end, for the run before.
std::string EarlierPart(const std::string& log, std::mt19937_64& random) {
  const std::size_t end = log.rfind("\r\n", random() % log.size());
  return end == std::string::npos ? std::string() : log.substr(0, end + 2);
}

TEST(ChunkedScan, EqualsTheScanRecordByRecord) {
  constexpr std::size_t kChunkSizes[] = {64, 200, 1000, 4096, 9000};
  constexpr single kStoredCounters[] = {0, 16777200, 16777216, 3.5f, -16777220, 1e20f};
  std::mt19937_64 random(20261224);
  for (std::uint64_t trial = 0; trial < 120; ++trial) {
    const int nodes = std::array{1, 2, 4}[trial % 3];
    const auto generated =
        loggen::GenerateLog({.seed = 500 + trial,
                             .targetBytes = 2000 + random() % 60000,
                             .firstCaller = static_cast<std::uint32_t>(1 + random() % 5000),
                             .nodes = nodes});
    std::string log = generated.bytes;
    switch (trial % 4) {
      case 1:
        log = testing::WithHostileLines(log, random, 4 + static_cast<int>(random() % 60));
        break;
      case 2:
        log = WithHostileBytes(log, random);
        break;
      default:
        break;
    }
    LogSetup setup;
    setup.log = log;
    setup.storedCounters = kStoredCounters[random() % std::size(kStoredCounters)];
    setup.display = random() % 2 == 0;
    setup.screen = random() % 3 == 0 ? Screen::Skipped : Screen::Drawn;
    switch (random() % 3) {
      case 1:
        setup.earlierLog = EarlierPart(log, random);
        break;  // a proven position
      case 2:   // a resume search for a caller of the log
        setup.storedLastCaller = static_cast<single>(generated.counts.slots[0] -
                                                     static_cast<std::int64_t>(random() % 40));
        break;
      default:
        break;
    }
    const ChunkPlan plan{kChunkSizes[random() % std::size(kChunkSizes)],
                         1 + static_cast<int>(random() % 3)};
    const std::string where =
        "trial " + std::to_string(trial) + ", nodes " + std::to_string(nodes) + ", chunks of " +
        std::to_string(plan.chunkSize) + " on " + std::to_string(plan.workers);
    ExpectSame(Scan(setup, kRecordByRecord), Scan(setup, plan), where);
  }
}

// Fields that run on past the line end a chunk is cut at, and fields the
// common rule must cut exactly as the reader does, each put into a log at
// every few lines and scanned in chunks of every size around them.
TEST(ChunkedScan, FieldsAcrossChunkEndsAndAtTheirEdges) {
  const std::string kSpan(3000, 'q');
  const struct {
    const char* what;
    std::string lines;
  } cases[] = {
      {"a quote open over many lines",
       "\"NEW USER, " + kSpan + "\r\nANSI\r\nCaller #9\r\n\"tail\r\n"},
      {"a quote never closed", "\"ANSI\r\nCaller #9\r\n"},
      {"lines joined by a line feed before the line end", "ANSI\n\r\nANSI\r\n"},
      {"a line longer than a text", "Downloaded " + std::string(40000, 'x') + "\r\n"},
      {"a date cut short, then blanks", "Kim called at 10:00:00 on 06-0   \r\n"},
      {"a connection that ends before its date", "Kim called at 10:00:00 on\r\n"},
      {"blanks and tabs around fields", " \t ANSI , \tBulletin \t,  Door  \r\n"},
      {"fields of blanks only", "   ,\t,\r\n \r\n"},
      {"a comma at the end of a line", "ANSI,\r\n"},
      {"short fields whose next ones hold a test's text at its column",
       "AB,Call#9\r\nABCDEFGH,Door\r\n,,,,,,,#5\r\n"},
      {"caller numbers, each shorter than the one before",
       "Caller #1234567\r\nCaller #100000\r\nCaller #99999\r\nCaller #9\r\n"},
      // Each after a longer one (the log's own are shorter) it must not
      // take the place of.
      {"a caller number with a leading zero", "Caller #15000\r\nCaller #009999\r\n"},
      {"a caller number with a colon", "Caller #16000\r\nCaller #160:0\r\n"},
      {"a caller number with a letter", "Caller #17000\r\nCaller #1700A\r\nCaller #1e4\r\n"},
      {"a caller number with a byte above 127", "Caller #17000\r\nCaller #1700\xC5\r\n"},
      {"a shorter caller number after one with a letter", "Caller #18000a\r\nCaller #5001\r\n"},
      {"caller numbers below the start caller", "Caller #5\r\nCaller #4999\r\n"},
      {"a shorter caller number after a longer one and a date",
       "Caller #18000\r\nKim called at 10:00:00 on 01-01-80 (Node 1)\r\nCaller #5001\r\n"},
      {"a caller number below the start caller with as many digits",
       "Caller #1000\r\nCaller #5000\r\n"},
      {"a byte 26 ends the log",
       "ANSI\r\n\x1a"
       "ANSI\r\n"},
  };
  const std::string log =
      loggen::GenerateLog({.seed = 11, .targetBytes = 30000, .firstCaller = 5000, .nodes = 2})
          .bytes;
  for (const auto& c : cases) {
    std::string hostile;
    for (std::size_t from = 0, line = 0; from < log.size(); ++line) {
      const std::size_t next = log.find("\r\n", from) + 2;
      hostile.append(log, from, next - from);
      if (line % 97 == 5) hostile += c.lines;
      from = next;
    }
    for (const Screen screen : {Screen::Drawn, Screen::Skipped}) {
      LogSetup setup;
      setup.log = hostile;
      setup.screen = screen;
      const Result inOrder = Scan(setup, kRecordByRecord);
      for (const std::size_t chunkSize : {100, 1500, 2999, 3001, 8192})
        for (int workers = 1; workers <= 3; ++workers)
          ExpectSame(inOrder, Scan(setup, {chunkSize, workers}),
                     std::string(c.what) + ", chunks of " + std::to_string(chunkSize));
    }
  }
}

// A stretch whose dates change and come back to the one noted before it,
// after a caller record: its last date shows again and takes the cursor,
// though it equals lastDate by then. Cut in chunks of every size, among
// them those where the first chunk ends with that date and the second
// holds the caller and both dates after it.
TEST(ChunkedScan, ADateThatComesBackIsShownAgain) {
  const std::string before = "Kim called at 10:00:00 on 01-01-80 (Node 1)\r\n";
  const std::string other = "Kim called at 11:00:00 on 02-02-80 (Node 1)\r\n";
  const std::string log = "Caller #8\r\nRead 5 messages in " + std::string(50, 'x') + "\r\n" +
                          before + "Caller #9\r\n" + other + before + std::string(20, '-') +
                          "\r\n" + "ANSI\r\n";
  LogSetup setup;
  setup.log = log;
  const Result inOrder = Scan(setup, kRecordByRecord);
  for (std::size_t chunkSize = 16; chunkSize < log.size(); ++chunkSize)
    ExpectSame(inOrder, Scan(setup, {chunkSize, 1}), "chunks of " + std::to_string(chunkSize));
}

// A chunk of more fields than are classified at once, whose date comes
// again in a later call after a caller: it is the same date, so the caller
// keeps the cursor.
TEST(ChunkedScan, ADateAgainInALaterCallOfTheSameChunk) {
  const std::string date = "Kim called at 10:00:00 on 01-01-80 (Node 1)\r\n";
  std::string fillers;
  for (int i = 0; i < 300; ++i) fillers += "ANSI\r\n";
  const std::string first =
      "SPITFIRE v3.40 Callers Log         Log Started: 01-01-80\r\n"
      "Caller #8\r\n" +
      date + "Caller #9\r\n" + fillers + date;
  LogSetup setup;
  setup.log = first + fillers;
  const Result inOrder = Scan(setup, kRecordByRecord);
  for (const std::size_t chunkSize : {first.size(), first.size() + 100})
    ExpectSame(inOrder, Scan(setup, {chunkSize, 1}), "chunks of " + std::to_string(chunkSize));
}

// Callers each followed by a connection on a new date, so that chunks of
// every size end after a date that follows a caller, and the chunks a
// worker takes again begin with a caller; among them callers that print
// over the caller before the date, and one that does not.
TEST(ChunkedScan, ChunksThatEndAfterADateAfterACaller) {
  std::string log = "SPITFIRE v3.40 Callers Log         Log Started: 01-01-80\r\nCaller #5000\r\n";
  for (int i = 0; i < 120; ++i) {
    const int caller = i == 60 ? 17000 : 5001 + i;
    const std::string day = std::to_string(10 + i % 18);
    log += "Caller #" + std::to_string(caller) + "\r\n";
    log += "Kim called at 10:00:00 on 01-" + day + "-80 (Node 1) Speed: 2400 bps\r\n";
  }
  LogSetup setup;
  setup.log = log;
  const Result inOrder = Scan(setup, kRecordByRecord);
  for (std::size_t chunkSize = 40; chunkSize < 400; chunkSize += 7)
    for (int workers = 1; workers <= 3; ++workers)
      ExpectSame(inOrder, Scan(setup, {chunkSize, workers}),
                 "chunks of " + std::to_string(chunkSize) + " on " + std::to_string(workers));
}

// A read that fails anywhere in the chunked loop stops the scan with its
// failure, as it would record by record: not the end of the log.
TEST(ChunkedScan, AFailingReadAnywhereIsNoEndOfTheLog) {
  const std::string log = loggen::GenerateLog({.seed = 3, .targetBytes = 40000}).bytes;
  const ChunkPlan plan{2048, 3};
  // The scan's reads, after those of the state file, the n-th of them failing.
  const auto scan = [&](int n) {
    MemoryBoard board;
    board.fileSystem.SetFile(testing::kLogPath, log);
    board.fileSystem.SetFile(testing::kStateFilePath, StateFile(0, 0));
    Context& context = board.NewRun();
    context.board.workDir = "C:\\SF\\WORK";
    LoadState(context);
    const int before = board.faults.OperationCount(FileOperation::Read);
    if (n > 0) board.faults.FailOperation(FileOperation::Read, before + n, EIO);
    const auto end = FailureOf([&] { ScanCallersLogWith(context, plan); });
    return std::pair(end, board.faults.OperationCount(FileOperation::Read) - before);
  };
  const auto [end, reads] = scan(0);
  EXPECT_EQ(end, FailureCode::InputPastEndOfFile);
  ASSERT_GT(reads, 20);
  for (int n = 1; n <= reads; ++n)
    EXPECT_EQ(scan(n).first, FailureCode::DeviceIoError) << "read " << n;
}

}  // namespace
}  // namespace clogstat
