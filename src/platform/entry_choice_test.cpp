/*
 * Offers lists of entries to a fresh EntryChoice and checks which one it keeps, or that it keeps
 * none.
 */
#include "platform/entry_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace clogstat {
namespace {

// "ClogHist.dat" wins over "cloghist.dat" although offered later, since C sorts before c as a
// byte. In the first case the exact spelling stays chosen when another match follows it.
TEST(EntryChoice, TheSameSpellingElseTheFirstFoldedInByteOrder) {
  const struct {
    const char* name;
    std::vector<std::string> entries;
    std::optional<std::string> chosen;
  } cases[] = {
      {"CLOGHIST.DAT", {"cloghist.dat", "CLOGHIST.DAT", "ClogHist.dat"}, "CLOGHIST.DAT"},
      {"CLOGHIST.DAT", {"cloghist.dat", "ClogHist.dat"}, "ClogHist.dat"},
      {"work", {"WORK", "Work", "works"}, "WORK"},
      {"BULLET8.BBS", {"BULLET8.BB", "BULLET88.BBS"}, std::nullopt},
      // Only ASCII letters fold: code page 437 bytes must match exactly.
      {"\x84RGER", {"\x8eRGER"}, std::nullopt},
      {"\x84rger", {"\x84RGER"}, "\x84RGER"},
  };
  for (const auto& c : cases) {
    EntryChoice choice(c.name);
    for (const std::string& entry : c.entries) choice.Offer(entry);
    EXPECT_EQ(choice.Chosen(), c.chosen) << c.name;
  }
}

}  // namespace
}  // namespace clogstat
