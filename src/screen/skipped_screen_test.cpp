/*
 * Builds a whole run context with its screen set to Skipped, calls the title, caller, date and
 * clock elements on it, and then reads the console's model to see that no cell changed.
 */
#include <gtest/gtest.h>

#include "run/context.h"
#include "screen/console_screen.h"
#include "support/captured_streams.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace clogstat {
namespace {

// A run that nothing shows draws nothing: the scan's calls leave the screen blank.
TEST(SkippedScreen, ElementsDrawNothing) {
  MemoryFileSystem fileSystem;
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  Context context({fileSystem, clock, streams, nullptr, Screen::Skipped});
  context.screen.ShowTitleScreen();
  context.screen.ShowStartInfo("06-01-94", 1041);
  context.screen.ShowSearching(1041);
  context.screen.ShowCurrentCaller(1042, 1);
  context.screen.ShowLastDate("06-02-94");
  context.screen.DrawClockPanel();
  // Compares byte and colours, so even a blank drawn in other colours fails. The first differing
  // cell ends the test.
  for (int row = 1; row <= ScreenModel::kRows; ++row)
    for (int column = 1; column <= ScreenModel::kColumns; ++column)
      ASSERT_EQ(context.console.model().At(row, column), (Cell{' ', 7, 0})) << row << "," << column;
}

}  // namespace
}  // namespace clogstat
