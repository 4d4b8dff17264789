// The closing line of a run by hand: what this run added, the total the
// bulletins show, and where they are.

#include "app/run_summary.h"

#include <gtest/gtest.h>

#include "support/memory_context.h"

namespace clogstat {
namespace {

TEST(RunSummary, CountsWhatThisRunAddedToTheTotals) {
  const struct {
    const char* what;
    bool resuming;
    single loadedLast, startCaller, last, loadedConnections, connections;
    const char* counted;  // callers, connections; total
  } cases[] = {
      // A first run counts the callers of the total, from the log's first.
      {"first run", false, 0, 1000, 1320, 0, 301, "320 callers and 301 connections; 320"},
      {"resumed", true, 1320, 1000, 1332, 301, 315, "12 callers and 14 connections; 332"},
      {"nothing new", true, 1332, 1000, 1332, 315, 315, "0 callers and 0 connections; 332"},
      // A log begun afresh, whose callers the search passed over: none added.
      {"log begun afresh", true, 1332, 5, 40, 315, 315, "0 callers and 0 connections; 35"},
      {"past a single's digits", false, 0, 0, 12345678, 0, 9,
       "1.234568E+07 callers and 9 connections; 1.234568E+07"},
  };
  for (const auto& c : cases) {
    testing::MemoryContext board;
    board.fileSystem.SetFile("C:\\SF\\DISPLAY\\B8.BBS", "");  // as the run wrote them
    board.fileSystem.SetFile("C:\\SF\\DISPLAY\\B8.CLR", "");
    Context& context = board.context;
    context.board.displayDir = "C:\\SF\\DISPLAY";
    context.board.plainBulletinName = "B8.BBS";
    context.board.colorBulletinName = "B8.CLR";
    context.scan.resuming = c.resuming;
    context.scan.startCaller = c.startCaller;
    context.loadedTotals.lastCaller = c.loadedLast;
    context.loadedTotals.speedCount[1] = c.loadedConnections;
    context.totals.lastCaller = c.last;
    context.totals.speedCount[1] = c.connections - 1;
    context.totals.speedCount[6] = 1;
    EXPECT_EQ(RunSummary(context), std::string("clogstat: counted ") + c.counted +
                                       " callers in all; bulletins C:\\SF\\DISPLAY\\B8.BBS and "
                                       "C:\\SF\\DISPLAY\\B8.CLR")
        << c.what;
  }
}

}  // namespace
}  // namespace clogstat
