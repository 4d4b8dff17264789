/*
 * Checks the path rules on tables of literal paths: what drive and components come out, which
 * bytes raise BadFileName, and how far letter case is ignored. The parser needs no file system, so
 * each case is a plain call.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/failure.h"

namespace clogstat {
namespace {

using Components = std::vector<std::string>;

// In "C:\SF\..\WORK" the ".." removes SF and leaves WORK alone; in "C:\..\..\etc\passwd" there is
// nothing to remove, so both are dropped. An empty list stands for the root.
TEST(DosPath, DriveAndComponents) {
  const struct {
    const char* path;
    char drive;
    Components components;
  } cases[] = {
      {"C:\\SF\\WORK\\CLOGSTAT.CFG", 'C', {"SF", "WORK", "CLOGSTAT.CFG"}},
      {"d:/bbs/Bullet8.BBS", 'D', {"bbs", "Bullet8.BBS"}},
      {"SF\\WORK", 'C', {"SF", "WORK"}},
      {"\\SF\\WORK\\", 'C', {"SF", "WORK"}},
      {"C:\\\\SF\\\\\\WORK", 'C', {"SF", "WORK"}},
      {"C:\\SF\\.\\WORK\\.", 'C', {"SF", "WORK"}},
      {"C:\\SF\\..\\WORK", 'C', {"WORK"}},
      {"C:\\..\\..\\etc\\passwd", 'C', {"etc", "passwd"}},
      {"C:..", 'C', {}},
      {"C:", 'C', {}},
      {"z:\\", 'Z', {}},
      {"C:\\a b\\long name.text", 'C', {"a b", "long name.text"}},
      {"C:\\\xE9t\xE9", 'C', {"\xE9t\xE9"}},
  };
  for (const auto& c : cases) {
    const DosPath parsed = ParseDosPath(c.path);
    EXPECT_EQ(parsed.drive, c.drive) << c.path;
    EXPECT_EQ(parsed.components, c.components) << c.path;
  }
}

// "1:\A" fails because 1 is no drive letter and its colon stays in the name; "C:\SF\X:Y" fails on
// the second colon.
TEST(DosPath, BadBytesAreBadFileNames) {
  for (const char* path : {"C:\\A*B", "C:\\A?", "C:\\SF\\X:Y", "1:\\A", "C:\\a\"b", "C:\\a+b",
                           "C:\\a,b", "C:\\a;b", "C:\\a<b", "C:\\a=b", "C:\\a>b", "C:\\a[b",
                           "C:\\a]b", "C:\\a|b", "C:\\a\tb", "C:\\a\x1F", "C:\\x\\..\\a*"}) {
    try {
      ParseDosPath(path);
      // Reached only when the parser returns without raising.
      ADD_FAILURE() << path;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), FailureCode::BadFileName) << path;
    }
  }
}

TEST(DosPath, NamesCompareWithoutLetterCase) {
  EXPECT_TRUE(SameNameIgnoringCase("Callers.Log", "CALLERS.LOG"));
  EXPECT_FALSE(SameNameIgnoringCase("CALLERS.LOG", "CALLERS.LO"));
  EXPECT_FALSE(SameNameIgnoringCase("\xE9", "\xC9"));  // only ASCII letters fold
  EXPECT_EQ(UpperCaseAscii("work\\a\xE9"), "WORK\\A\xE9");
}

}  // namespace
}  // namespace clogstat
