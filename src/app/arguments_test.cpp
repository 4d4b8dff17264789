/*
 * Checks the command line reader and the copy target check through tables of cases. The first two
 * tests need no file system, since reading touches none; the third runs on an in-memory one with a
 * few folders and a single file. The last test pins down SameFile, the comparison on which the
 * target check rests. Refusals are compared as whole texts, so a change of wording has to be made
 * here too.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/memory_file_system.h"

namespace clogstat {
namespace {

using Action = Arguments::Action;

// Lets a case be written as a braced list; the vector lives until the call returns, and the views
// point at literals.
Arguments Read(std::vector<std::string_view> arguments) { return ReadArguments(arguments); }

TEST(Arguments, AcceptedCommandLines) {
  // Each row gives the arguments and then every field expected, so a value that leaks into another
  // option shows up. The row "--json==odd name" shows that just the first equals sign separates,
  // leaving "=odd name" as the file.
  const struct {
    std::vector<std::string_view> arguments;
    Action action;
    const char* html;
    const char* text;
    const char* json;
    bool totalsAsJson;
  } cases[] = {
      {{}, Action::Run, "", "", "", false},
      {{"--html=web/s.html", "--text=s.txt", "--json=s.json"},
       Action::Run,
       "web/s.html",
       "s.txt",
       "s.json",
       false},
      {{"--json==odd name"}, Action::Run, "", "", "=odd name", false},
      {{"--totals"}, Action::Totals, "", "", "", false},
      {{"--json", "--totals"}, Action::Totals, "", "", "", true},
      {{"-h"}, Action::Help, "", "", "", false},
      {{"--version", "--help"}, Action::Version, "", "", "", false},  // the first answers
      {{"--totals", "--help"}, Action::Help, "", "", "", false},
  };
  for (const auto& c : cases) {
    const Arguments read = Read(c.arguments);
    // Labels a failure by the first argument alone, so the two rows starting with "--totals" share
    // a label.
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : std::string(c.arguments.front()));
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.action, c.action);
    EXPECT_EQ(read.copies.html, c.html);
    EXPECT_EQ(read.copies.text, c.text);
    EXPECT_EQ(read.copies.json, c.json);
    EXPECT_EQ(read.totalsAsJson, c.totalsAsJson);
  }
}

TEST(Arguments, RefusedCommandLines) {
  // Several rows break a rule after --help or beside another mistake, and so fix which refusal
  // wins. "--help --bogus" is refused because Take still sees the arguments that follow an
  // answered one.
  const struct {
    std::vector<std::string_view> arguments;
    const char* refusal;
  } cases[] = {
      {{"--dry-run"}, "unknown argument \"--dry-run\""},
      {{"--help", "--bogus"}, "unknown argument \"--bogus\""},
      {{"--html"}, "unknown argument \"--html\""},
      {{"--htmlx=a"}, "unknown argument \"--htmlx=a\""},
      {{"bad\x1B[2J"}, "unknown argument \"bad\\x1B[2J\""},
      {{"--html="}, "\"--html=\" names no file"},
      {{"--html=a", "--html=b"}, "--html is given twice"},
      {{"--html=a", "--help", "--html=b"}, "--html is given twice"},
      {{"--text=a", "--text=a"}, "--text is given twice"},
      {{"--totals", "--totals"}, "\"--totals\" is given twice"},
      {{"--json"}, "\"--json\" without =FILE is for --totals only"},
      {{"--json", "--json=a", "--totals"}, "--json is given twice"},
      {{"--json=a", "--json", "--totals"}, "--json is given twice"},
      {{"--totals", "--html=a"},
       "--totals writes no file: it takes no --html, --text or --json=FILE"},
      {{"--totals", "--json=a"},
       "--totals writes no file: it takes no --html, --text or --json=FILE"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.arguments).refusal, c.refusal) << c.refusal;
}

// The in-memory file system names its host files as drive paths.
TEST(Arguments, CopiesMustNotShareAFileNorReplaceAFixedOne) {
  MemoryFileSystem files;
  // C:\NOSUCH is deliberately absent from these folders: its row covers two copies whose folder
  // does not exist.
  files.AddDirectory("C:\\SF\\WORK");
  files.AddDirectory("C:\\WEB");
  // The one fixed file that exists; the rows for the others show that a copy is refused even where
  // its target is yet to be written. CALLERS.HTM is accepted, so lying in the work folder is no
  // ground for refusal by itself.
  files.SetFile("C:\\SF\\WORK\\CLOGHIST.DAT", " 0 \r\n");
  const struct {
    PublishedCopies copies;
    const char* refusal;
  } cases[] = {
      {{"C:\\WEB\\s.html", "C:\\WEB\\s.txt", "C:\\WEB\\s.json"}, ""},
      {{"C:\\WEB\\s.html", "", "C:\\WEB\\s.html"},
       "--html and --json name the same file \"C:\\WEB\\s.html\""},
      {{"", "C:\\NOSUCH\\s.txt", "C:\\NOSUCH\\s.txt"},
       "--text and --json name the same file \"C:\\NOSUCH\\s.txt\""},
      {{"", "C:\\SF\\WORK\\CLOGHIST.DAT", ""},
       "--text=C:\\SF\\WORK\\CLOGHIST.DAT would replace C:\\SF\\WORK\\CLOGHIST.DAT"},
      {{"", "", "C:\\SF\\WORK\\CLOGSTAT.LCK"},
       "--json=C:\\SF\\WORK\\CLOGSTAT.LCK would replace C:\\SF\\WORK\\CLOGSTAT.LCK"},
      {{"C:\\SF\\WORK\\CLOGHIST.POS", "", ""},
       "--html=C:\\SF\\WORK\\CLOGHIST.POS would replace C:\\SF\\WORK\\CLOGHIST.POS"},
      {{"C:\\SF\\WORK\\CLOGHIST.BAD", "", ""},
       "--html=C:\\SF\\WORK\\CLOGHIST.BAD would replace C:\\SF\\WORK\\CLOGHIST.BAD"},
      {{"C:\\SF\\WORK\\CLOGSTAT.CFG", "", ""},
       "--html=C:\\SF\\WORK\\CLOGSTAT.CFG would replace C:\\SF\\WORK\\CLOGSTAT.CFG"},
      {{"C:\\SF\\WORK\\CALLERS.HTM", "", ""}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RefuseCopyTargets(files, c.copies), c.refusal) << c.refusal;
}

TEST(Arguments, SameFileFoldsTheCaseOfNamesYetToBe) {
  EXPECT_TRUE(SameFile("2049:77", "2049:77"));
  EXPECT_FALSE(SameFile("2049:77", "2049:78"));
  // After the slash comes a name, and there case makes no difference.
  EXPECT_TRUE(SameFile("2049:12/CLOGHIST.DAT", "2049:12/cloghist.dat"));
  // Equal names do not suffice when the parts before the slash differ, here 12 and 13.
  EXPECT_FALSE(SameFile("2049:12/CLOGHIST.DAT", "2049:13/CLOGHIST.DAT"));
  EXPECT_FALSE(SameFile("2049:12/a", "2049:12/b"));
  // Both strings have nine characters but split at different places, "2049:1" with "ab" against
  // "2049:12" with "b", so the parts must be compared separately.
  EXPECT_FALSE(SameFile("2049:1/ab", "2049:12/b"));
}

}  // namespace
}  // namespace clogstat
