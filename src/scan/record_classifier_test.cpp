// What each line of a callers log counts, read through the scan as the
// program reads it: one table of lines in, counter changes out.

#include "scan/record_classifier.h"

#include <gtest/gtest.h>

#include <string>

#include "scan/log_reader.h"
#include "support/failure_of.h"
#include "support/memory_board.h"
#include "support/slot_changes.h"

namespace clogstat {
namespace {

using testing::FailureOf;
using testing::MemoryBoard;

// Caller 100, then a 300 bps connection on 12-31-94 that counts no class.
const std::string kPreamble =
    "SPITFIRE v3.40 Callers Log         Log Started: 12-31-94\r\n"
    "Caller #100\r\n"
    "Zed called at 10:00:00 on 12-31-94 (Node 1) Speed: 300 bps\r\n";

// Runs small callers logs through ScanCallersLog and checks which counters they move. A case's
// bytes are put after the preamble, Scan reads the whole log on a memory board of its own, and
// Changes turns the difference from a preamble-only scan into a short text that is compared with
// the one in the table. No state passes from one case to the next, so cases can be added or moved
// freely. The CR LF added here matters: a last line without a line end is not counted, so a case
// that forgets it changes nothing.
std::string Line(const std::string& text) { return text + "\r\n"; }

// A connection record with the marker in column 5, date 01-02-95 in columns
// 27 to 34 and the 5-column speed field in columns 52 to 56.
std::string Connection(const std::string& speedField, const std::string& date = "01-02-95") {
  // The text before the date is 26 characters long, and the 17 between date and speed fill columns
  // 35 to 51. The date must therefore keep its 8 characters, or the speed leaves column 52. A
  // short speed is padded by the caller: "300" without its two blanks would pull the b of "bps"
  // into column 56.
  return "Abe called at 10:00:00 on " + date + " (Node 1) Speed: " + speedField + " bps";
}

// What a scan leaves behind. The date is held beside the totals because SlotChanges compares the
// totals alone.
struct Outcome {
  RunTotals totals;
  Text lastDate;
};

// The log scanned to its end from a state of zeros.
Outcome Scan(const std::string& log) {
  MemoryBoard board;
  board.fileSystem.SetFile(testing::kLogPath, log);
  Context& context = board.NewRun();
  context.board.workDir = "C:\\SF\\WORK";
  // Reaching the end of the log comes out of the scan as this failure, so another code, or none,
  // means that the scan stopped for a different reason. The check is not fatal: the outcome is
  // still returned and compared.
  EXPECT_EQ(FailureOf([&] { ScanCallersLog(context); }), FailureCode::InputPastEndOfFile);
  // Both members are copied, since the context belongs to a board that ends with this function.
  return {context.totals, context.scan.lastDate};
}

// The slots (and the last date) that differ.
std::string Changes(const Outcome& before, const Outcome& after) {
  std::string changes = testing::SlotChanges(before.totals, after.totals);
  // The date comes after the slots, with a blank between only when a slot changed, and the
  // expected texts rely on that order. A date that became empty shows as a bare "date=", while an
  // unchanged one shows nothing, as when a connection repeats 12-31-94.
  if (before.lastDate != after.lastDate)
    changes += std::string(changes.empty() ? "" : " ") + "date=" + after.lastDate;
  return changes;
}

struct LineCase {
  const char* what;
  // A std::string, because some cases hold a byte 0, which would end a C string. Those literals
  // are given with their length: "Caller #12", the byte 0 and " 34" make 14.
  std::string bytes;  // after the preamble
  // Empty when the line must count nothing. The caller slot shows its new value, not the
  // difference: from 100 to 1046 is "last=1046".
  const char* changes;
};

TEST(ClassifyRecord, EachLineCountsWhatItsFirstPassingTestSays) {
  // Filler for lines longer than a text can be. Two cases below probe that limit with other
  // lengths. After 32750 fillers the marker starts at column 32755 and is still found, but the
  // date would start at column 32777 and reads as empty, hence "date=". After 33000 fillers the
  // marker itself is out of reach and the old date stays.
  const std::string x40k(40000, 'x');
  // Many cases hold two texts that could count, so they pin the order of the tests: "Bulletin Door
  // opened" has Door in columns 10 to 13 and counts as a door, not a bulletin. Speeds are compared
  // by value, not by spelling: &H960 is 2400 and 1.2E3 is 1200, so the six accepted forms give
  // 1200=1 and 2400=5. A speed of no class still moves the date. In the join cases the second
  // keyword ends up inside the first record and is not counted.
  const LineCase cases[] = {
      // The tests in order: the first that passes decides.
      {"separator", Line(std::string(79, '-')), ""},
      {"hyphens before a keyword", Line("--------ANSI Color graphics selected"), ""},
      {"hyphens before a marker", Line("--------" + Connection("2400 ")), ""},
      {"seven hyphens are no separator", Line("-------ANSI"), ""},
      {"caller record", Line("Caller #1046"), "last=1046"},
      {"# in column 8 before a keyword", Line("Comment#7 to Sysop"), "last=7"},
      {"a caller record is not searched", Line("Caller #7 " + Connection("2400 ")), "last=7"},
      {"caller record without a number", Line("Caller #abc"), "last=0"},
      {"caller number that overflows", Line("Caller #1E+99"), "last=0"},
      {"caller number beyond the double range", Line("Caller #9E+999"), "last=0"},
      {"caller number with a bad type mark", Line("Caller #1.5%"), "last=0"},
      {"byte 0 in the number", Line(std::string("Caller #12\0 34", 14)), "last=1234"},
      {"city after the caller number", Line("Caller #1041  Walt Olsen, Ames, IA"), "last=1041"},
      {"Door in columns 10 to 13", Line("Executed Door: LORD"), "doors=1"},
      {"Door before Bulletin", Line("Bulletin Door opened"), "doors=1"},
      {"door in lower case", Line("Executed door: LORD"), ""},
      {"Incor", Line("Incorrect password entered (attempt 1)"), "passwords=1"},
      {"incor in lower case", Line("incorrect password"), ""},
      {"NEW USER", Line("NEW USER application completed"), "new=1"},
      {"ANSI", Line("ANSI Color graphics selected"), "color=1"},
      {"ANSI before a marker", Line("ANSI ...; " + Connection("2400 ")), "color=1"},
      {"ansi in lower case", Line("ansi color"), ""},
      {"RIP Color", Line("RIP Color graphics detected"), "rip=1"},
      {"LAKOTA", Line("LAKOTA QWK: 57 messages packed"), "lakota=1"},
      {"Lakota in mixed case", Line("Lakota QWK: 57 messages packed"), ""},
      {"Public is not searched", Line("Public message: " + Connection("2400 ")), ""},
      {"Public message", Line("Public message #2207 entered in conference General"), ""},
      {"Bulletin", Line("Bulletin #3 viewed"), "bulletins=1"},
      {"Downloaded", Line("Downloaded TELIX322.ZIP (301544 bytes) via Zmodem"), "downloads=1"},
      {"Uploaded", Line("Uploaded SFNODE13.ZIP (45312 bytes) via Zmodem"), "uploads=1"},
      {"Comment", Line("Comment to Sysop entered"), "comments=1"},
      {"exact keywords", Line("Incor") + Line("Comment") + Line("Uploaded") + Line("ANSI"),
       "color=1 comments=1 passwords=1 uploads=1"},
      {"keywords cut short",
       Line("Door") + Line("ANS") + Line("RIP Colo") + Line("NEW USE") + Line("Inco"), ""},
      {"byte 0 in keywords",
       Line(std::string("AN\0SI x", 7)) + Line(std::string("Down\0loaded x", 13)),
       "color=1 downloads=1"},
      // Connections: speed class and date.
      {"2400 in column 52", Line(Connection("2400 ")), "2400=1 date=01-02-95"},
      {"blank before 9600", Line(Connection(" 9600")), "9600=1 date=01-02-95"},
      {"12000", Line(Connection("12000")), "12000=1 date=01-02-95"},
      {"1200, 4800, 14400, 16800",
       Line(Connection("1200 ")) + Line(Connection("4800 ")) + Line(Connection("14400")) +
           Line(Connection("16800")),
       "1200=1 4800=1 14400=1 16800=1 date=01-02-95"},
      {"300 and no class", Line(Connection("300  ")), "date=01-02-95"},
      {"19200 and 28800, no class", Line(Connection("19200")) + Line(Connection("28800")),
       "date=01-02-95"},
      {"speed forms that count",
       Line(Connection("2400%")) + Line(Connection("1.2E3")) + Line(Connection("&H960")) +
           Line(Connection("2400b")) + Line(Connection("2400:")) + Line(Connection("02400")),
       "1200=1 2400=5 date=01-02-95"},
      {"speed forms that do not",
       Line(Connection("24OO ")) + Line(Connection("1E+99")) + Line(Connection("1.5% ")) +
           Line(Connection("  300")) + Line(Connection("     ")) + Line(Connection("-2400")) +
           Line(Connection("!2000")) + Line(Connection(" 12:0")),
       "date=01-02-95"},
      {"the marker twice", Line(Connection("2400 ") + " " + Connection("9600 ", "01-03-95")),
       "2400=1 9600=1 date=01-03-95"},
      {"the same date again", Line(Connection("2400 ", "12-31-94")), "2400=1"},
      {"date cut short", Line("Abe called at 10:00:00 on 01-0"), "date=01-0"},
      {"date cut off", Line("Abe called at 10:00:00 "), "date="},
      {"marker cut to 9 characters", Line("Abe called at"), ""},
      {"marker in lower-case after Incor fails", Line("incor " + Connection("2400 ")),
       "2400=1 date=01-02-95"},
      // Lines as the field rule cuts them into records.
      {"city before the marker",
       Line("Abe of Ames, IA called at 10:00:00 on 01-02-95 (Node 1) "
            "Speed: 2400 bps"),
       "2400=1 date=01-02-95"},
      {"comma after the speed", Line(Connection("2400 ") + ", ARQ/V42BIS"), "2400=1 date=01-02-95"},
      {"comma before the speed", Line("Abe called at 10:00:00 on 01-02-95, 2400 bps"),
       "date=01-02-95"},
      {"byte 0 in the marker", Line(Connection("2400 ").insert(7, 1, '\0')),
       "2400=1 date=01-02-95"},
      {"quoted comma", Line("\"ANSI, 80x25\""), "color=1"},
      {"quoted piece, then the rest", Line("\"Downloaded A.ZIP, B.ZIP\" via Zmodem"),
       "downloads=1"},
      {"tab before a quote", Line("\t\"ANSI, 80x25\""), ""},
      {"leading tab and blanks dropped", Line("\t  ANSI Color"), "color=1"},
      {"LF-only join", "ANSI Color graphics selected\nRIP Color graphics detected\r\n", "color=1"},
      {"LF CR join", "Uploaded X\n\rUploaded Y\r\n", "uploads=1"},
      {"CR-only line ends", "Bulletin #2 viewed\rBulletin #5 viewed\r", "bulletins=2"},
      {"empty and blank lines", "\r\n    \r\n\r\r\n", ""},
      {"byte 26 ends the log", "ANSI\x1a\r\nANSI\r\n", "color=1"},
      {"a very long keyword line", Line("Downloaded " + std::string(45000, 'x')), "downloads=1"},
      {"a marker near the start of a long line",
       Line(x40k.substr(0, 1000) + Connection("2400 ") + x40k), "2400=1 date=01-02-95"},
      {"a marker past the kept part of a field",
       Line(std::string(33000, 'x') + Connection("2400 ")), ""},
      {"date and speed columns past the longest text",
       Line(std::string(32750, 'x') + Connection("2400 ")), "date="},
      {"unclosed quote to the end of the log", "\"NEW USER application, completed\r\n", "new=1"},
      {"a last line without a line end is left for the next run", "Comment to Sysop entered", ""},
  };
  // The preamble alone leaves caller 100 and a date that is not empty. Without such a start, a
  // caller number that reads as 0 or a date that is cut off would look like no change.
  const Outcome baseline = Scan(kPreamble);
  // Fatal, because with another starting date the date part of the expected texts would mean
  // nothing.
  ASSERT_EQ(baseline.lastDate, "12-31-94");
  // The preamble is scanned again with each case, so the bytes after it are the sole difference
  // from the baseline.
  for (const LineCase& c : cases)
    EXPECT_EQ(Changes(baseline, Scan(kPreamble + c.bytes)), c.changes) << c.what;
}

}  // namespace
}  // namespace clogstat
