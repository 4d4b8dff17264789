/*
 * Tests a console that writes text, numbers and blanks into a model of 25 rows by 80 columns and
 * can show that model on a display. The fixture's tests run it with no display and read cells,
 * colours and cursor back from the model. The display tests attach a fake that keeps a copy of
 * each model it is handed, so they can check when a frame is shown and that a deferred drawing
 * lands before the operation that follows it.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "support/fixed_clock.h"
#include "support/screen_reading.h"

namespace clogstat {
namespace {

using testing::FixedClock;
using testing::RowBytes;
using testing::RowColors;

// Due when the test says so.
class RecordingDisplay : public Display {
 public:
  // The exchange clears the flag as it is read, so one setting of due answers true to one question
  // only.
  bool Due() override { return std::exchange(due, false); }
  void Refresh(const ScreenModel& model) override { refreshed.push_back(model); }
  void Flush(const ScreenModel& model) override { flushed.push_back(model); }
  void Leave(int) override {}
  bool due = false;
  std::vector<ScreenModel> refreshed;
  std::vector<ScreenModel> flushed;
};

// Writes a mark at row 5 when applied.
class MarkDrawing : public DeferredDrawing {
 public:
  void Apply(Console& console) override {
    // The calls below go back into the console that is applying this drawing. If it still held the
    // drawing as pending, they would apply it again and the count would pass 1.
    ++applied;
    console.MoveCursor(5, 1);
    console.PrintText("mark", LineEnd::Open);
  }
  int applied = 0;
};

// GoogleTest builds a new fixture for each test, so colours, cursor and cells left by one test do
// not reach the next.
class ConsoleTest : public ::testing::Test {
 protected:
  // Exactly 80 bytes from column 1 cover the row in the current colours. The cursor moves too, so
  // a test places it again before it prints.
  void Fill(int row, char byte) {
    console.MoveCursor(row, 1);
    console.PrintText(std::string(80, byte), LineEnd::Open);
  }
  void ExpectCursor(int row, int column) {
    EXPECT_EQ(console.model().cursorRow, row);
    EXPECT_EQ(console.model().cursorColumn, column);
  }

  // Must stay above the console, which is built from it: members are initialised in order of
  // declaration.
  FixedClock clock;
  Console console{clock, nullptr};
};

TEST_F(ConsoleTest, StartsLightGreyOnBlackAtHome) {
  EXPECT_EQ(RowColors(console.model(), 1, 1, 80), "7/0");
  EXPECT_EQ(console.model().foreground, 7);
  EXPECT_EQ(console.model().background, 0);
  ExpectCursor(1, 1);
}

TEST_F(ConsoleTest, ClearScreenBlanksRowsOneToTwentyFourInTheCurrentColours) {
  for (int row = 1; row <= 25; ++row) Fill(row, 'x');
  console.SetColors(14, 9);
  console.MoveCursor(12, 40);
  console.ClearScreen();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(RowBytes(console.model(), row, 1, 80), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(RowColors(console.model(), row, 1, 80), "14/9") << "row " << row;
  }
  EXPECT_EQ(RowBytes(console.model(), 25, 1, 80), std::string(80, 'x'));
  // Row 25 keeps the colours it was filled in, before SetColors(14, 9).
  EXPECT_EQ(RowColors(console.model(), 25, 1, 80), "7/0");
  ExpectCursor(1, 1);
}

TEST_F(ConsoleTest, PrintTextWritesOnlyItsCellsInTheCurrentColours) {
  Fill(5, '.');
  console.SetColors(10, 9);
  console.MoveCursor(5, 10);
  console.PrintText("abc", LineEnd::Open);
  ExpectCursor(5, 13);
  console.SetColors(11, 9);
  // Continues at column 13, where "abc" left the cursor, so one row ends up with two colour runs.
  console.PrintText("d", LineEnd::End);
  ExpectCursor(6, 1);
  EXPECT_EQ(RowBytes(console.model(), 5, 1, 80),
            std::string(9, '.') + "abcd" + std::string(67, '.'));
  EXPECT_EQ(RowColors(console.model(), 5, 1, 9), "7/0");
  EXPECT_EQ(RowColors(console.model(), 5, 10, 12), "10/9");
  EXPECT_EQ(RowColors(console.model(), 5, 13, 13), "11/9");
  EXPECT_EQ(RowColors(console.model(), 5, 14, 80), "7/0");
}

TEST_F(ConsoleTest, TextPastColumnEightyGoesOnAtTheNextRow) {
  console.MoveCursor(3, 79);
  console.PrintText("abcd", LineEnd::Open);
  // Columns 79 and 80 take "ab" and the rest wraps to row 4, which leaves the cursor at column 3.
  EXPECT_EQ(RowBytes(console.model(), 3, 79, 80), "ab");
  EXPECT_EQ(RowBytes(console.model(), 4, 1, 3), "cd ");
  ExpectCursor(4, 3);
}

TEST_F(ConsoleTest, ATextEndingInColumnEightyTakesOneLineEnd) {
  Fill(8, 'x');
  console.MoveCursor(7, 79);
  // The text fills columns 79 and 80 exactly. The wrap and the line end together must move down
  // one row, to row 8 and not row 9, and leave that row's cells alone.
  console.PrintText("ab", LineEnd::End);
  ExpectCursor(8, 1);
  EXPECT_EQ(RowBytes(console.model(), 8, 1, 80), std::string(80, 'x'));
}

TEST_F(ConsoleTest, TheBottomRowNeverScrolls) {
  Fill(24, 'x');
  console.MoveCursor(25, 79);
  // "ab" fits in columns 79 and 80. "cd" has no row to go to and must appear neither at the start
  // of row 25 nor by pushing row 24 up.
  console.PrintText("abcd", LineEnd::End);
  EXPECT_EQ(RowBytes(console.model(), 25, 1, 80), std::string(78, ' ') + "ab");
  EXPECT_EQ(RowBytes(console.model(), 24, 1, 80), std::string(80, 'x'));
  ExpectCursor(25, 1);
}

TEST_F(ConsoleTest, MoveCursorStaysOnTheScreen) {
  // Each coordinate is clamped on its own to the nearest edge: 0 and -3 become 1, 26 becomes 25
  // and 81 becomes 80.
  console.MoveCursor(0, -3);
  ExpectCursor(1, 1);
  console.MoveCursor(26, 81);
  ExpectCursor(25, 80);
}

TEST_F(ConsoleTest, PrintNumberWritesThePrintedNumberForm) {
  const struct {
    single value;
    // A blank stands in the sign's place for zero and positive values, one blank follows each
    // number, and a fraction has no zero before its point.
    const char* shown;
  } cases[] = {{5, " 5 "}, {-3, "-3 "}, {1041, " 1041 "}, {0.5f, " .5 "}, {0, " 0 "}};
  for (const auto& c : cases) {
    console.MoveCursor(2, 10);
    console.PrintNumber(c.value, LineEnd::Open);
    const int length = static_cast<int>(std::string_view(c.shown).size());
    // The last column is inclusive: " 1041 " has 6 bytes and covers columns 10 to 15, with the
    // cursor then at 16.
    EXPECT_EQ(RowBytes(console.model(), 2, 10, 9 + length), c.shown);
    ExpectCursor(2, 10 + length);
  }
  console.PrintNumber(7, LineEnd::End);
  ExpectCursor(3, 1);
}

TEST_F(ConsoleTest, PrintBlanksWritesTheCountModuloEighty) {
  const struct {
    int count;
    // 81 leaves 1 and 80 leaves 0. Negative counts print nothing, so -1 must not turn into 79.
    int blanks;
  } cases[] = {{0, 0}, {1, 1}, {79, 79}, {80, 0}, {81, 1}, {160, 0}, {-1, 0}, {-80, 0}};
  for (const auto& c : cases) {
    // Both rows are refilled for each case, as the blanks of the case before would otherwise hide
    // a wrong count. Row 3 shows that nothing spills over.
    Fill(2, 'x');
    Fill(3, 'x');
    console.MoveCursor(2, 1);
    console.PrintBlanks(c.count);
    EXPECT_EQ(RowBytes(console.model(), 2, 1, 80),
              std::string(c.blanks, ' ') + std::string(80 - c.blanks, 'x'))
        << "count " << c.count;
    EXPECT_EQ(RowBytes(console.model(), 3, 1, 80), std::string(80, 'x')) << "count " << c.count;
    ExpectCursor(2, 1 + c.blanks);
  }
}

TEST_F(ConsoleTest, TimeOfDayRoundsHalfASecondUpWithCarry) {
  const struct {
    // The last field is hundredths of a second: 50 rounds up and 49 does not. From 12:59:59.99 the
    // carry runs through seconds and minutes to give 13:00:00.
    LocalTime time;
    const char* shown;
  } cases[] = {
      {{1996, 3, 15, 23, 59, 59, 50}, "24:00:00"},  // the hour is not wrapped
      {{1996, 3, 15, 23, 59, 59, 49}, "23:59:59"}, {{1996, 3, 15, 12, 59, 59, 99}, "13:00:00"},
      {{1996, 3, 15, 10, 9, 59, 50}, "10:10:00"},  {{1996, 3, 15, 9, 5, 7, 50}, "09:05:08"},
      {{1996, 3, 15, 0, 0, 0, 0}, "00:00:00"},
  };
  for (const auto& c : cases) {
    // Set after the console was built, so the console has to read the clock at the time of the
    // call.
    clock.time = c.time;
    EXPECT_EQ(console.TimeOfDay(), c.shown);
  }
}

TEST(ConsoleDisplay, RefreshesWhenTheDisplayIsAskedAndDueAndFlushShowsTheModel) {
  FixedClock clock;
  RecordingDisplay display;
  Console console{clock, &display};
  console.ClearScreen();
  console.MoveCursor(3, 4);
  console.PrintText("a", LineEnd::Open);
  console.PrintNumber(1, LineEnd::Open);
  console.PrintBlanks(2);
  console.ShowIfDue();  // asks, and it is not due
  display.due = true;
  // Starts at 1 and so makes one call fewer than kCallsPerQuestion; the call after the loop is the
  // one that asks again.
  for (int i = 1; i < Console::kCallsPerQuestion; ++i) console.ShowIfDue();
  EXPECT_TRUE(display.refreshed.empty()) << "asked once in kCallsPerQuestion calls";
  console.ShowIfDue();
  ASSERT_EQ(display.refreshed.size(), 1u);
  // From column 4, "a" takes 1 cell, " 1 " takes 3 and the blanks take 2, which gives column 10.
  EXPECT_EQ(display.refreshed[0].cursorColumn, 10);
  console.PrintText("b", LineEnd::Open);
  EXPECT_TRUE(display.flushed.empty());
  console.Flush();
  ASSERT_EQ(display.flushed.size(), 1u);
  EXPECT_EQ(display.flushed[0].characters, console.model().characters);
  EXPECT_EQ(display.flushed[0].attributes, console.model().attributes);
  EXPECT_EQ(display.flushed[0].cursorColumn, 11);
}

// A drawing put off is applied once, before whatever comes next.
TEST(ConsoleDisplay, DeferredDrawingComesBeforeTheNextOperationRefreshOrFlush) {
  // One entry for each way a pending drawing can be forced out. The display is passed along
  // because ShowIfDue needs it to be due.
  const std::function<void(Console&, RecordingDisplay&)> nexts[] = {
      [](Console& c, RecordingDisplay&) { c.MoveCursor(5, 3); },
      [](Console& c, RecordingDisplay&) { c.SetColors(1, 2); },
      [](Console& c, RecordingDisplay&) { c.PrintText("X", LineEnd::Open); },
      [](Console& c, RecordingDisplay&) { c.ClearScreen(); },
      [](Console& c, RecordingDisplay& d) { d.due = true, c.ShowIfDue(); },
      [](Console& c, RecordingDisplay&) { c.Flush(); },
      [](Console& c, RecordingDisplay&) { c.Settle(); },
  };
  for (const auto& next : nexts) {
    FixedClock clock;
    RecordingDisplay display;
    Console console{clock, &display};
    // The reference: it gets the same drawing at once and then the same operation, so equal models
    // prove that deferring changed only the time of drawing.
    Console immediate{clock, nullptr};
    MarkDrawing drawing, immediateDrawing;
    console.Defer(drawing);
    // Defer itself must leave the cells untouched.
    EXPECT_EQ(RowBytes(console.model(), 5, 1, 4), "    ");
    immediateDrawing.Apply(immediate);
    next(console, display);
    next(immediate, display);
    EXPECT_EQ(drawing.applied, 1);
    // A second trigger must find nothing pending, so the count stays at 1.
    console.Flush();
    EXPECT_EQ(drawing.applied, 1);
    EXPECT_EQ(console.model().characters, immediate.model().characters);
    EXPECT_EQ(console.model().attributes, immediate.model().attributes);
    // A frame that was shown must already hold the mark. Where no refresh took place, the loop
    // checks nothing.
    for (const auto& shown : display.refreshed) EXPECT_EQ(RowBytes(shown, 5, 1, 4), "mark");
  }
}

}  // namespace
}  // namespace clogstat
