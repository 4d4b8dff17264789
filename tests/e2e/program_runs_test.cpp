// The built program run as a sysop runs it: on real files in a scratch
// drive C:, headless, one run after another.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/scratch_board.h"
#include "loggen/log_generator.h"
#include "support/excerpt_log.h"
#include "support/generated_counts.h"
#include "support/golden.h"
#include "support/small_log.h"

namespace clogstat {
namespace {

using testing::ScratchBoard;
using testing::SlotsLine;

constexpr const char* kLog = "SF/WORK/CALLERS.LOG";
constexpr const char* kState = "SF/WORK/CLOGHIST.DAT";
constexpr const char* kConfig = "SF/WORK/CLOGSTAT.CFG";
// Nineteen values, the number of lines a state file must have in the bad-input test below.
constexpr const char* kZeros = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";

const std::string& kHeader = testing::kLogHeader;
std::string Log(const std::vector<int>& callers) { return testing::SmallLog(callers); }

// A state file of the values given on one line.
std::string StateFile(const std::string& values) {
  std::string file;
  std::istringstream in(values);
  // Each value gets a blank on both sides and a CR LF, the form of a printed number that is not
  // negative: "7 1" becomes " 7 \r\n 1 \r\n".
  for (std::string value; in >> value;) file += " " + value + " \r\n";
  return file;
}

std::string Bytes(std::uint64_t seed, std::size_t size) {
  // The standard fixes the sequence of this generator for a given seed, so a failing case comes
  // back with the same bytes on every machine.
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// The names of the entries of a folder.
std::set<std::string> Names(const std::filesystem::path& folder) {
  // A set, because directory_iterator gives the entries in no specified order.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

bool StartsWith(const std::string& text, const std::string& start) {
  // A text shorter than the start compares unequal without an exception, since compare clips the
  // count to what is there.
  return text.compare(0, start.size(), start) == 0;
}

TEST(ProgramRuns, FirstRunWritesTheDefaultsCreatesTheStateAndCountsTheLog) {
  ScratchBoard board;
  board.Write(kLog, testing::kExcerptLog);
  ASSERT_EQ(board.Run(), 0);
  EXPECT_EQ(board.StateLine(), testing::kExcerptState);
  // Kept for the comparison after the second run, which must leave the configuration as it is,
  // byte for byte.
  const std::optional<std::string> config = board.Read(kConfig);
  ASSERT_TRUE(config);
  EXPECT_TRUE(StartsWith(*config, "0000000\r\nMoonrake 515 (Node 1)\r\nC:\\SF\\WORK\r\n"));
  EXPECT_EQ(board.Read("SF/DISPLAY/BULLET8.BBS"), testing::Golden("excerpt_first_run.bbs"));
  EXPECT_EQ(board.Read("SF/DISPLAY/BULLET8.CLR"), testing::Golden("excerpt_first_run.clr"));
  EXPECT_EQ(board.output, "");
  EXPECT_EQ(board.errors, "");

  // Both files present: one pass, nobody new, the same totals.
  ASSERT_EQ(board.Run(), 0);
  EXPECT_EQ(board.StateLine(), testing::kExcerptState);
  EXPECT_EQ(board.Read(kConfig), config);
  // The whole set is compared, so a temporary file left behind by either run fails the test; the
  // position and lock files are expected to stay.
  EXPECT_EQ(Names(board.Path("SF/WORK")),
            (std::set<std::string>{"CALLERS.LOG", "CLOGHIST.DAT", "CLOGHIST.POS", "CLOGSTAT.CFG",
                                   "CLOGSTAT.LCK"}));
  EXPECT_EQ(Names(board.Path("SF/DISPLAY")), (std::set<std::string>{"BULLET8.BBS", "BULLET8.CLR"}));
}

TEST(ProgramRuns, CountsFromTheCallerAfterTheStoredOne) {
  // The first value of a state is the last caller's number. In "resume from 41" callers 42 and 43
  // move it to 43 and raise the tenth value from 2 to 4, while 40 and 41, already counted, add
  // nothing.
  const struct {
    const char* what;
    std::optional<std::string> log;
    const char* stored;
    const char* saved;
  } cases[] = {
      {"no log", std::nullopt, "7 1 0 0 0 0 0 0 5 2 0 0 0 0 0 0 0 0 0",
       "7 1 0 0 0 0 0 0 5 2 0 0 0 0 0 0 0 0 0"},
      {"a log of one record", kHeader, "7 1 0 0 0 0 0 0 5 2 0 0 0 0 0 0 0 0 0",
       "7 1 0 0 0 0 0 0 5 2 0 0 0 0 0 0 0 0 0"},
      {"a log of two records", kHeader + "Caller #5\r\n", kZeros,
       "5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
      {"resume from 41", Log({40, 41, 42, 43}), "41 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0 0 0",
       "43 1 0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0"},
      {"a fresh log that begins with the next caller", Log({42, 43}),
       "41 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0 0 0", "43 1 0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0"},
      {"a state file of 10 values is completed with zeros", std::nullopt, "3 3 3 3 3 3 3 3 3 3",
       "3 3 3 3 3 3 3 3 3 3 0 0 0 0 0 0 0 0 0"},
  };
  for (const auto& c : cases) {
    ScratchBoard board;
    // A case without a log leaves the file out altogether, which is not the same as an empty log.
    if (c.log) board.Write(kLog, *c.log);
    board.Write(kState, StateFile(c.stored));
    EXPECT_EQ(board.Run(), 0) << c.what;
    EXPECT_EQ(board.StateLine(), c.saved) << c.what;
    // The bulletin must be there even when the run found no new caller or no log at all.
    EXPECT_TRUE(board.Read("SF/DISPLAY/BULLET8.BBS")) << c.what;
  }
}

TEST(ProgramRuns, UnreadableConfigurationOrStateStopsWithTheFailure) {
  const struct {
    const char* what;
    std::optional<std::string> config;
    const char* stop;
  } cases[] = {
      {"an empty configuration", "", "File already open"},
      {"a configuration of five fields",
       "0\r\nBoard\r\nC:\\SF\\WORK\r\nC:\\SF\\DISPLAY\r\nB.BBS\r\n", "File already open"},
      {"a state file that cannot be created", std::nullopt, "Path/File access error"},
  };
  for (const auto& c : cases) {
    ScratchBoard board;
    board.Write(kLog, testing::kExcerptLog);
    if (c.config) {
      board.Write(kConfig, *c.config);
    } else {
      // A directory of that name keeps the program from creating the file, whatever rights the
      // user running the test has.
      std::filesystem::create_directory(board.Path(kState));  // a directory in its place
    }
    EXPECT_EQ(board.Run(), 1) << c.what;
    // Compares just the beginning, because the report ends with an address that depends on where
    // the failure was raised.
    EXPECT_TRUE(StartsWith(board.output, std::string("\r\n") + c.stop + " in line No line number"))
        << c.what << ": " << board.output;
    if (c.config) {
      EXPECT_EQ(board.Read(kConfig), c.config) << c.what;
    }
  }

  ScratchBoard noWorkDirectory;
  // This call removes a directory only while it is empty, so it has to come before anything is
  // written to the board's work folder.
  std::filesystem::remove(noWorkDirectory.Path("SF/WORK"));
  EXPECT_EQ(noWorkDirectory.Run(), 1);
  EXPECT_TRUE(StartsWith(noWorkDirectory.output, "\r\nPath not found in line"));
}

// A configuration that ends too soon stops with "File already open", the
// message of the default file that cannot replace it; the line on standard
// error says why, and the file is left as it was. A first value too large
// for a number is no shortfall.
TEST(ProgramRuns, AConfigurationThatEndsTooSoonStopsWithItsCause) {
  const struct {
    const char* what;
    const char* config;
    const char* warning;  // before the stop's line; CFG stands for the file's two names
    const char* cause;
  } cases[] = {
      {"empty", "", "", "the file is empty: it takes 6 values, one per line"},
      {"5 values", "0\r\nBoard\r\nC:\\SF\\WORK\r\nC:\\SF\\DISPLAY\r\nB.BBS\r\n", "",
       "the file holds 5 of its 6 values, one per line"},
      {"a blank line", "\r\n", "", "the file holds 1 of its 6 values, one per line"},
      {"LF-only", "0\nBoard\nC:\\SF\\WORK\nC:\\SF\\DISPLAY\nB.BBS\nB.CLR\n",
       "clogstat: CFG has a line feed without a carriage return (saved by a Unix editor?); save "
       "it with CR LF line ends\n",
       "the file holds 1 of its 6 values: its lines end in line feeds alone; save it with CR LF "
       "line ends"},
      {"an overflow", "1E+99\r\nBoard\r\n", "", ""},
  };
  for (const auto& c : cases) {
    ScratchBoard board;
    board.Write(kConfig, c.config);
    EXPECT_EQ(board.Run(), 1) << c.what;
    EXPECT_TRUE(StartsWith(board.output, "\r\nFile already open in line")) << c.what;
    // The messages give the drive C: name and the real path in parentheses; the latter belongs to
    // this board, so the expected text is built here and not in the table.
    const std::string names = "C:\\SF\\WORK\\CLOGSTAT.CFG (" + board.Path(kConfig).string() + ")";
    std::string warning = c.warning;
    // Replaces the first CFG once; the inserted names contain CFG themselves.
    if (!warning.empty()) warning.replace(warning.find("CFG"), 3, names);
    // An empty cause drops the "; " along with it, as in the overflow case, where the message ends
    // after the names.
    const std::string cause = *c.cause ? std::string("; ") + c.cause : "";
    // Standard error is compared whole, so the warning must come first and no further line may
    // appear.
    EXPECT_EQ(board.errors, warning + "clogstat: File already open: " + names + cause + "\n")
        << c.what;
    EXPECT_EQ(board.Read(kConfig), c.config) << c.what;
  }
}

TEST(ProgramRuns, BadInputEndsWithStatusZeroOrOneAndAReadableState) {
  std::string crOnly = testing::kExcerptLog;
  // Without line feeds the log still has to give the full excerpt state, so a lone CR ends a line;
  // a lone line feed does not, and the LF-only log below counts nobody.
  std::erase(crOnly, '\n');
  std::string lfOnly = testing::kExcerptLog;
  std::erase(lfOnly, '\r');
  const struct {
    const char* what;
    const char* file;
    std::string bytes;
    const char* state;  // the state afterwards, when it is known
  } cases[] = {
      {"a log of random bytes", kLog, Bytes(1, 1 << 20), nullptr},
      {"a line of many megabytes", kLog,
       kHeader + "Caller #1\r\nDownloaded " + std::string(6 << 20, 'x') + "\r\nANSI\r\n",
       "1 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0"},
      {"a log of only byte 0", kLog, std::string(1 << 20, '\0'), kZeros},
      {"a log of only byte 26", kLog, std::string(1 << 20, '\x1a'), kZeros},
      {"CR-only line ends", kLog, crOnly, testing::kExcerptState},
      {"LF-only line ends: one record", kLog, lfOnly, kZeros},
      {"a state file of garbage", kState, Bytes(2, 4096), nullptr},
      {"a configuration of binary", kConfig, Bytes(3, 4096), nullptr},
  };
  for (const auto& c : cases) {
    ScratchBoard board;
    // Compares the characters, not the pointers. A case about the state or the configuration gets
    // a good log, so that its own file is the one bad input.
    if (c.file != std::string(kLog)) board.Write(kLog, testing::kExcerptLog);
    board.Write(c.file, c.bytes);
    // The second run starts from whatever files the first one left, so a state that the program
    // cannot read back would show up here.
    for (int run = 0; run < 2; ++run) {
      const int status = board.Run();
      EXPECT_LE(status, 1) << c.what;
      // A run may stop before there is a state file, but one that exists must be complete, even
      // after status 1.
      if (board.Read(kState)) {
        EXPECT_EQ(board.StateLines(), 19) << c.what;
      }
    }
    // Checked after both runs, so callers counted a second time would show.
    if (c.state) {
      EXPECT_EQ(board.StateLine(), c.state) << c.what;
    }
  }
}

TEST(ProgramRuns, GrowingLogCountsAsOneRunOverTheWhole) {
  std::mt19937_64 random(77);
  for (std::uint64_t seed : {101, 102, 103}) {
    const auto log = loggen::GenerateLog({.seed = seed, .targetBytes = 200000, .firstCaller = 500});
    std::vector<std::size_t> cuts;
    // The same offset can be drawn twice; the log then does not grow between two runs and the
    // second must add nothing.
    for (int i = 0; i < 4; ++i)
      cuts.push_back(log.callerOffsets[random() % log.callerOffsets.size()]);
    // In rising order each log extends the one before it, and the full size added next makes the
    // last run see all of it.
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(log.bytes.size());
    ScratchBoard board;
    for (const std::size_t cut : cuts) {
      board.Write(kLog, log.bytes.substr(0, cut));
      ASSERT_EQ(board.Run(), 0) << seed;
    }
    EXPECT_EQ(board.StateLine(), SlotsLine(log.counts)) << seed;
  }
}

// A place near 2^63 in a position file that proves the state file is past
// the end of any log: a mismatch found before any read there, never an I/O
// error that blames the log. The run finds its place by caller number.
TEST(ProgramRuns, APlaceNearTheEndOfTheFilePositionsIsAMismatch) {
  ScratchBoard board;
  board.Write(kLog, Log({1, 2}));
  ASSERT_EQ(board.Run(), 0);
  const std::string place = *board.Read("SF/WORK/CLOGHIST.POS");
  // The first line takes 19 bytes and its CR LF 2, so the search from 21 finds the end of the
  // second line, whose length varies. From the start of the third line, 10 bytes skip its 8 digits
  // and CR LF, and the next 8 are the fourth line.
  const std::string stateCrc = place.substr(place.find("\r\n", 21) + 2).substr(10, 8);
  // The fourth line is carried over from the program's own file so that it still fits the
  // unchanged state file, which leaves the place as the thing to be rejected.
  board.Write("SF/WORK/CLOGHIST.POS", "clogstat position 2\r\n922337203685477580\r\n00000000\r\n" +
                                          stateCrc + "\r\n0\r\n00000000\r\n00000000\r\n");
  board.Write(kLog, Log({1, 2, 3}));
  EXPECT_EQ(board.Run(), 0) << board.errors;
  EXPECT_EQ(board.errors, "");
  // Caller 3 is the one new caller: the tenth value would stay at 2 if it were missed and pass 3
  // if callers 1 and 2 were counted again.
  EXPECT_EQ(board.StateLine(), "3 0 0 0 0 0 0 0 0 3 0 0 0 0 0 0 0 0 0");
}

}  // namespace
}  // namespace clogstat
