/*
 * Checks the title box and the progress panel cell by cell in the screen model: bytes, colours and
 * cursor. The fixture tests run without a display, so drawing reaches the model at once and can be
 * read straight after a call. Two random tests instead run the same calls through two contexts and
 * compare the models: one rewrites cells before the calls in one context, the other gives one
 * context a ScriptedDisplay so that its drawing is put off. Both contexts of a pair share one
 * clock, so they see the same time of day.
 */
#include "screen/console_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "run/context.h"
#include "support/captured_streams.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/screen_reading.h"
#include "text/credit_line.h"

namespace clogstat {
namespace {

using testing::RowBytes;
using testing::RowColors;

const std::string kTop = " \xC9" + std::string(74, '\xCD') + "\xBB ";
const std::string kMiddle = " \xBA" + std::string(74, ' ') + "\xBA ";
const std::string kBottom = " \xC8" + std::string(74, '\xCD') + "\xBC ";
// 77 bytes, one less than the other lines: a separator printed over a middle line leaves the blank
// at column 78 as it was.
const std::string kSeparator = " \xCC" + std::string(74, '\xCD') + "\xB9";

// A middle line with a text from the given column on.
std::string MiddleWith(int column, std::string_view text) {
  return std::string(kMiddle).replace(column - 1, text.size(), text);
}

class ConsoleScreenTest : public ::testing::Test {
 protected:
  const ScreenModel& screen() const { return context.console.model(); }
  // One field: its bytes and colours, as "bytes @ fg/bg".
  std::string Field(int row, int first, int last) const {
    return RowBytes(screen(), row, first, last) + " @ " + RowColors(screen(), row, first, last);
  }
  void ExpectColorsInForce(int foreground, int background) const {
    EXPECT_EQ(screen().foreground, foreground);
    EXPECT_EQ(screen().background, background);
  }

  MemoryFileSystem files;
  testing::FixedClock clock;  // 23:59:59.49
  testing::CapturedStreams streams;
  // Built last, as it takes the members above. With no display ConsoleScreen::PutOff returns null,
  // so nothing is pending when screen() is read. Tests may still change clock.time: the clock is
  // read at each drawing of the panel.
  Context context{Platform{files, clock, streams, nullptr}};
};

TEST_F(ConsoleScreenTest, TitleScreenDrawsTheBoxTheCentredLinesAndTheClockPanel) {
  context.console.ClearScreen();
  context.screen.ShowTitleScreen();

  std::vector<std::string> rows(23, kMiddle);
  rows[0] = kTop;
  // 38 characters: (75 - 38) / 2 = 18 blanks from column 3 on, so the text starts at column 21.
  rows[1] = MiddleWith(21, "Quillon Board Activity Chart Generator");
  rows[3] = MiddleWith(31, "For SpitFire v3.40");
  rows[5] = MiddleWith(27, kAuthorLine);
  rows[7] = MiddleWith(6, kCreditLine);
  for (int row : {10, 13, 17}) rows[row - 1] = kSeparator + " ";
  // The clock panel's edge takes columns 2 to 13, with its left end over the side of the box; from
  // column 14 on the row is still a middle line.
  rows[20] = std::string(" \xCC").append(10, '\xCD').append("\xBB").append(kMiddle.substr(13));
  rows[21] = " \xBA 23:59:59 \xBA" + kMiddle.substr(13);
  rows[22] = kBottom;
  rows[22][12] = '\xCA';
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(RowBytes(screen(), row, 1, 78), rows[row - 1]) << "row " << row;
    EXPECT_EQ(RowColors(screen(), row, 1, 78), "14/9") << "row " << row;
  }
  ExpectColorsInForce(14, 9);
}

TEST_F(ConsoleScreenTest, OnlyARestartedPassColoursTheScreenOutsideTheBox) {
  const struct {
    int foreground, background;
    const char* outside;
  } passes[] = {{7, 0, "7/0"}, {14, 9, "14/9"}};
  // ShowTitleScreen clears the screen before it sets 14/9, so cells outside the box take the
  // colours in force at the call. The passes share one console, and row 25 keeps 7/0 through the
  // second as well.
  for (const auto& pass : passes) {
    context.console.SetColors(pass.foreground, pass.background);  // as the previous pass left them
    context.console.ClearScreen();
    context.screen.ShowTitleScreen();
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(Field(row, 79, 80), std::string("   @ ") + pass.outside) << "row " << row;
    }
    EXPECT_EQ(Field(24, 1, 80), std::string(80, ' ') + " @ " + pass.outside);
    EXPECT_EQ(RowColors(screen(), 25, 1, 80), "7/0");  // never cleared
  }
}

TEST_F(ConsoleScreenTest, PrintCenteredStartsTheTextAtThreePlusHalfTheRoomLeft) {
  const struct {
    int length;
    int firstColumn;
  } cases[] = {{38, 21}, {18, 31}, {26, 27}, {68, 6}, {73, 4}, {74, 3}, {75, 3}, {76, 3}, {0, 40}};
  // Length 74 leaves room 1, and 1 / 2 is 0 blanks; 76 gives room -1 and skips the blanks; 0 gives
  // 37 blanks up to column 39 and an empty text that still ends the line.
  for (const auto& c : cases) {
    context.console.MoveCursor(5, 1);
    // Dots show which cells are written: the leading blanks replace them, while columns 1 and 2
    // and the cells after the text keep theirs.
    context.console.PrintText(std::string(80, '.'), LineEnd::Open);
    context.console.MoveCursor(5, 3);
    PrintCentered(context.console, std::string(c.length, '*'));
    const std::string expected = ".." + std::string(c.firstColumn - 3, ' ') +
                                 std::string(c.length, '*') +
                                 std::string(81 - c.firstColumn - c.length, '.');
    EXPECT_EQ(RowBytes(screen(), 5, 1, 80), expected) << "length " << c.length;
    EXPECT_EQ(screen().cursorRow, 6) << "length " << c.length;
    EXPECT_EQ(screen().cursorColumn, 1) << "length " << c.length;
  }
}

TEST_F(ConsoleScreenTest, ProgressFieldsStandInTheirPlacesAndColours) {
  context.screen.ShowTitleScreen();
  context.screen.ShowStartInfo("06-01-94", 1041);
  context.screen.ShowSearching(1040);
  EXPECT_EQ(Field(12, 32, 48), "      Searching # @ 14/9");
  // The label's 17 bytes fill columns 32 to 48, so the number starts at 49, with a blank in the
  // place of the sign and one after it.
  EXPECT_EQ(Field(12, 49, 54), " 1040  @ 10/9");
  context.screen.ShowLastDate("06-02-94");
  context.console.MoveCursor(13, 1);
  // Row 13 is filled so that the separator drawn by ShowCurrentCaller shows how far it reaches.
  context.console.PrintText(std::string(80, '?'), LineEnd::Open);
  clock.time = {1996, 3, 16, 23, 59, 59, 50};
  context.screen.ShowCurrentCaller(1046, 5);

  EXPECT_EQ(Field(11, 4, 19), "Starting Date:   @ 14/9");
  EXPECT_EQ(Field(11, 20, 27), "06-01-94 @ 10/9");
  EXPECT_EQ(Field(11, 32, 48), "Starting Caller # @ 14/9");
  EXPECT_EQ(Field(11, 49, 54), " 1041  @ 10/9");
  EXPECT_EQ(Field(11, 60, 69), "PROCESSED: @ 14/9");
  EXPECT_EQ(Field(12, 4, 19), "Last Date:       @ 14/9");
  EXPECT_EQ(Field(12, 20, 27), "06-02-94 @ 10/9");
  EXPECT_EQ(Field(12, 32, 48), " Current Caller # @ 14/9");
  EXPECT_EQ(Field(12, 49, 54), " 1046  @ 10/9");
  EXPECT_EQ(Field(12, 62, 66), "[ 5 ] @ 11/9");
  EXPECT_EQ(Field(13, 1, 77), kSeparator + " @ 14/9");
  EXPECT_EQ(Field(13, 78, 80), "??? @ 14/9");  // the separator stops at 77
  EXPECT_EQ(Field(21, 2, 13), "\xCC" + std::string(10, '\xCD') + "\xBB @ 14/9");
  EXPECT_EQ(Field(22, 3, 13), " 24:00:00 \xBA @ 14/9");
  EXPECT_EQ(Field(23, 13, 13), "\xCA @ 14/9");
  // The rest of the panel's rows is still the box.
  EXPECT_EQ(Field(11, 70, 78), kMiddle.substr(69, 9) + " @ 14/9");
  EXPECT_EQ(Field(12, 67, 78), kMiddle.substr(66, 12) + " @ 14/9");
  ExpectColorsInForce(14, 9);
  // The separator ends with a line end on row 13, which puts the cursor at the start of row 14.
  EXPECT_EQ(screen().cursorRow, 14);
  EXPECT_EQ(screen().cursorColumn, 1);
}

TEST_F(ConsoleScreenTest, ANegativeProcessedCountShowsItsSign) {
  context.screen.ShowTitleScreen();
  context.screen.ShowCurrentCaller(1040, -1);
  EXPECT_EQ(Field(12, 62, 66), "[-1 ] @ 11/9");
}

TEST_F(ConsoleScreenTest, AShorterValueLeavesTheEndOfTheOlderOneVisible) {
  context.screen.ShowTitleScreen();
  context.screen.ShowLastDate("06-01-94");
  context.screen.ShowLastDate("7-4");
  // A value is printed without clearing its field: "7-4" covers columns 20 to 22 and the old
  // "01-94" stays from 23 on. The put-off drawing has to keep such remains, so PendingPanel::Apply
  // prints the noted numbers one after the other.
  EXPECT_EQ(Field(12, 20, 27), "7-401-94 @ 10/9");
  context.screen.ShowSearching(123456);
  context.screen.ShowSearching(7);
  EXPECT_EQ(Field(12, 49, 56), " 7 3456  @ 10/9");
  context.screen.ShowCurrentCaller(1, 123456);
  context.screen.ShowCurrentCaller(1, 2);
  EXPECT_EQ(Field(12, 62, 71), "[ 2 ]456 ] @ 11/9");
}

// Rewrites the last cell of every row with what it holds: no element finds
// its rows as it left them, so each one draws in full.
void Unsettle(Console& console) {
  const ScreenModel before = console.model();
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    const Cell cell = before.At(row, 80);
    console.SetColors(cell.foreground, cell.background);
    console.MoveCursor(row, 80);
    console.PrintText(std::string(1, static_cast<char>(cell.character)), LineEnd::Open);
  }
  console.SetColors(before.foreground, before.background);
  // MoveCursor clamps to column 80, so a cursor at column 81 would not come back exactly; the
  // columns used below end at 70, and "x~" leaves it at 72 at most.
  console.MoveCursor(before.cursorRow, before.cursorColumn);
}

// The scan redraws the panel for every record; a redraw that is skipped
// because it would change nothing must leave exactly the screen that the
// full drawing leaves, whatever came in between.
TEST(ConsoleScreenRedraws, SkippedRedrawsLeaveTheScreenAsFullOnes) {
  MemoryFileSystem files;
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  Context skipping{Platform{files, clock, streams, nullptr}};
  Context drawing{Platform{files, clock, streams, nullptr}};
  std::mt19937 random(1994);
  auto pick = [&random](auto const& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, std::size(choices) - 1)(random)];
  };
  const single numbers[] = {1041, 1042, 7, -1, 0, 123456, 1.5e9f};
  const char* dates[] = {"06-01-94", "7-4", "", "12-31-99"};
  const int rows[] = {11, 12, 13, 20, 21, 22, 23, 24};
  const int columns[] = {1, 3, 4, 12, 13, 19, 20, 27, 32, 48, 49, 55, 60, 62, 66, 70};
  const int colors[] = {14, 10, 7};
  const LocalTime times[] = {
      {1996, 3, 15, 23, 59, 59, 49}, {1996, 3, 15, 23, 59, 59, 50}, {1996, 3, 16, 0, 0, 1, 0}};

  for (Context* context : {&skipping, &drawing}) context->screen.ShowTitleScreen();
  single number = 0;
  for (int step = 0; step < 20000; ++step) {
    const int kind = std::uniform_int_distribution<int>(0, 10)(random);
    if (random() % 2) number = pick(numbers);  // as in a scan, a number often comes again
    const single count = pick(numbers);
    const char* date = pick(dates);
    const int row = pick(rows), column = pick(columns);
    const int foreground = pick(colors);
    // This kind makes no call: the new time has to show at the next drawing of the clock panel.
    if (kind == 9) clock.time = pick(times);
    for (Context* context : {&skipping, &drawing}) {
      // Before the call, and in one context alone: the rewritten cells must make no difference to
      // what the call leaves.
      if (context == &drawing) Unsettle(context->console);
      switch (kind) {
        case 0:
          context->screen.DrawClockPanel();
          break;
        case 1:
        case 2:
          context->screen.ShowSearching(number);
          break;
        case 3:
        case 4:
        case 5:
          context->screen.ShowCurrentCaller(number, count);
          break;
        case 6:
          context->screen.ShowLastDate(date);
          break;
        case 7:
        case 10:
          context->console.MoveCursor(row, column);
          context->console.PrintText("x~", LineEnd::Open);
          break;
        case 8:
          context->console.SetColors(foreground, 9);
          break;
        default:
          break;
      }
    }
    const ScreenModel& a = skipping.console.model();
    const ScreenModel& b = drawing.console.model();
    ASSERT_EQ(a.characters, b.characters) << "step " << step;
    ASSERT_EQ(a.attributes, b.attributes) << "step " << step;
    ASSERT_EQ(std::tie(a.cursorRow, a.cursorColumn, a.foreground, a.background),
              std::tie(b.cursorRow, b.cursorColumn, b.foreground, b.background))
        << "step " << step;
  }
}

// Due when the test says so; keeps every screen it was shown.
class ScriptedDisplay : public Display {
 public:
  // Yes once per request; the flag stays set until the console asks, which it does at one in 16
  // calls of ShowIfDue.
  bool Due() override { return std::exchange(due, false); }
  void Refresh(const ScreenModel& model) override { shown.push_back(model); }
  void Flush(const ScreenModel& model) override { shown.push_back(model); }
  void Leave(int) override {}
  bool due = false;
  std::vector<ScreenModel> shown;
};

::testing::AssertionResult SameScreen(const ScreenModel& a, const ScreenModel& b) {
  if (a.characters != b.characters) return ::testing::AssertionFailure() << "bytes differ";
  if (a.attributes != b.attributes) return ::testing::AssertionFailure() << "colours differ";
  if (std::tie(a.cursorRow, a.cursorColumn, a.foreground, a.background) !=
      std::tie(b.cursorRow, b.cursorColumn, b.foreground, b.background))
    return ::testing::AssertionFailure() << "cursor or colours in force differ";
  return ::testing::AssertionSuccess();
}

// While a display shows the screen, the elements put their drawing off: at
// every refresh, after every other console operation and at Flush, the
// screen must be exactly what drawing every call at once gives.
TEST(ConsoleScreenDeferred, EveryScreenShownIsTheOneThatDrawingAtOnceGives) {
  MemoryFileSystem files;
  testing::FixedClock clock;
  testing::CapturedStreams streams;
  ScriptedDisplay display;
  Context shown{Platform{files, clock, streams, &display}};
  Context immediate{Platform{files, clock, streams, nullptr}};
  std::mt19937 random(1996);
  auto pick = [&random](auto const& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, std::size(choices) - 1)(random)];
  };
  // Rising caller numbers, as in a scan, and values of every printed length.
  const single numbers[] = {1041,   1042,    7,        -1,   0,    99,
                            123456, 9999999, -9999999, 1e7f, 1.5f, 1.5e9f};
  // A text too long for the date's room reaches the caller field.
  const char* dates[] = {"06-01-94", "7-4", "", "12-31-99", "1996-03-15 Friday"};
  const LocalTime times[] = {
      {1996, 3, 15, 23, 59, 59, 49}, {1996, 3, 15, 23, 59, 59, 50}, {1996, 3, 16, 0, 0, 1, 0}};

  for (Context* context : {&shown, &immediate}) context->screen.ShowTitleScreen();
  single caller = 1000;
  for (int step = 0; step < 50000; ++step) {
    const int kind = std::uniform_int_distribution<int>(0, 40)(random);
    // Three steps in four count up by one; the others jump, so that shorter values follow longer
    // ones and leave remains.
    caller = random() % 4 ? caller + 1 : pick(numbers);
    const single count = random() % 4 ? caller - 1000 : pick(numbers);
    const char* date = pick(dates);
    // Rows 10 to 24 and columns 1 to 80 reach the edges: "x~" from column 80 puts its second byte
    // in column 1 of the next row.
    const int row = 10 + static_cast<int>(random() % 15),
              column = 1 + static_cast<int>(random() % 80);
    // PutOff accepts 14/9 alone, so other colours send the next element down the path that draws
    // at once.
    const int foreground = random() % 2 ? 14 : 10;
    const int background = random() % 4 ? 9 : 1;
    // A drawing put off reads the clock when it is applied, not when it is noted. The time
    // therefore changes only in a step that also draws the clock panel; otherwise a pending panel
    // could show a later time than the one drawn at once.
    if (kind == 1) clock.time = pick(times);
    if (random() % 4 == 0) display.due = true;
    const std::size_t refreshes = display.shown.size();
    // model() lacks a pending drawing, so the models are compared directly only after a console
    // operation that settles it.
    bool settled = false;
    for (Context* context : {&shown, &immediate}) {
      Console& console = context->console;
      if (kind <= 3) {
        context->screen.DrawClockPanel();
      } else if (kind <= 8) {
        context->screen.ShowSearching(caller);
      } else if (kind <= 30) {
        context->screen.ShowCurrentCaller(caller, count);
      } else if (kind <= 32) {
        context->screen.ShowLastDate(date);
      } else if (kind == 33) {
        context->screen.ShowStartInfo(date, caller);
      } else if (kind == 34) {
        context->screen.ShowTitleScreen();
      } else if (kind <= 36) {
        console.MoveCursor(row, column);
        console.PrintText("x~", LineEnd::Open);
        settled = true;
      } else if (kind <= 38) {
        console.SetColors(foreground, background);
        settled = true;
      } else {
        console.Flush();
      }
    }
    // An element calls ShowIfDue last, so a refresh in this step shows its whole call, and the
    // reference has made the same call by now.
    if (display.shown.size() > refreshes) {
      ASSERT_TRUE(SameScreen(display.shown.back(), immediate.console.model())) << "step " << step;
    }
    if (settled) {
      ASSERT_TRUE(SameScreen(shown.console.model(), immediate.console.model())) << "step " << step;
    }
  }
  // Kinds 0 to 34 call ShowIfDue, about 42,700 times with one question in 16, or some 2,600
  // questions; kinds 39 and 40 flush about 2,400 times. A count far below that would mean the
  // comparisons above hardly ran.
  EXPECT_GT(display.shown.size(), 1000u) << "refreshes and flushes compared";
  shown.console.Flush();
  EXPECT_TRUE(SameScreen(display.shown.back(), immediate.console.model()));
}

}  // namespace
}  // namespace clogstat
