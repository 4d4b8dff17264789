#include "screen/console_screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "text/credit_line.h"
#include "text/number_format.h"

namespace clogstat {
namespace {

constexpr int kLabelColor = 14;      // yellow: the box, its texts and labels
constexpr int kValueColor = 10;      // light green: values of the panel
constexpr int kProcessedColor = 11;  // light cyan: the processed count
constexpr int kBoxBackground = 9;    // shown as blue

// A line of the box from column 1: a blank, the left end, 74 fill bytes, the
// right end and, in the 78-byte lines, a closing blank.
template <std::size_t N>
struct BoxLine {
  constexpr BoxLine(char left, char fill, char right) {
    bytes[0] = ' ';
    bytes[1] = left;
    for (std::size_t i = 2; i < 76; ++i) bytes[i] = fill;
    bytes[76] = right;
    if constexpr (N == 78) bytes[77] = ' ';
  }
  constexpr operator std::string_view() const { return {bytes, N}; }
  char bytes[N];
};

constexpr BoxLine<78> kTopLine{'\xC9', '\xCD', '\xBB'};
constexpr BoxLine<78> kMiddleLine{'\xBA', ' ', '\xBA'};
constexpr BoxLine<78> kBottomLine{'\xC8', '\xCD', '\xBC'};
constexpr BoxLine<77> kSeparatorLine{'\xCC', '\xCD', '\xB9'};

constexpr int kMiddleLines = 21;

// The title lines, each centred from column 3 of its row.
struct TitleLine {
  int row;
  std::string_view text;
};
constexpr TitleLine kTitleLines[] = {
    {2, "Quillon Board Activity Chart Generator"},
    {4, "For SpitFire v3.40"},
    {6, kAuthorLine},
    {8, kCreditLine},
};
constexpr int kSeparatorRows[] = {10, 17, 13};

std::uint8_t ColorsInForce(const Console& console) {
  return Attribute(console.model().foreground, console.model().background);
}

void Labels(Console& console) { console.SetColors(kLabelColor, kBoxBackground); }
void Values(Console& console) { console.SetColors(kValueColor, kBoxBackground); }

// A label at its place, then its value in the value colours with a line end.
void ShowTextField(Console& console, int row, int column, std::string_view label,
                   std::string_view value) {
  console.MoveCursor(row, column);
  console.PrintText(label, LineEnd::Open);
  Values(console);
  console.PrintText(value, LineEnd::End);
  Labels(console);
}

void ShowNumberField(Console& console, int row, int column, std::string_view label, single value) {
  console.MoveCursor(row, column);
  console.PrintText(label, LineEnd::Open);
  Values(console);
  console.PrintNumber(value, LineEnd::End);
  Labels(console);
}

constexpr std::string_view kSearchingLabel = "      Searching #";
constexpr std::string_view kCurrentCallerLabel = " Current Caller #";
constexpr std::string_view kLastDateLabel = "Last Date:      ";

void DrawClockPanelCells(Console& console, std::string_view time) {
  console.MoveCursor(21, 2);
  console.PrintText("\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", LineEnd::End);
  console.MoveCursor(22, 4);
  console.PrintText(time, LineEnd::Open);
  console.PrintText(" \xBA", LineEnd::End);
  console.MoveCursor(23, 13);
  console.PrintText("\xCA", LineEnd::End);
}

// "[", the count, "]" in the processed colours from row 12, column 62.
void PrintProcessedCount(Console& console, single processedCount) {
  console.MoveCursor(12, 62);
  console.SetColors(kProcessedColor, kBoxBackground);
  console.PrintText("[", LineEnd::Open);
  console.PrintNumber(processedCount, LineEnd::Open);
  console.PrintText("]", LineEnd::End);
  Labels(console);
}

void ShowSearchingNow(Console& console, single callerNumber) {
  console.Settle();
  ShowNumberField(console, 12, 32, kSearchingLabel, callerNumber);
}

void ShowCurrentCallerNow(Console& console, single callerNumber, single processedCount) {
  ShowNumberField(console, 12, 32, kCurrentCallerLabel, callerNumber);
  console.MoveCursor(11, 60);
  console.PrintText("PROCESSED:", LineEnd::End);
  PrintProcessedCount(console, processedCount);
  console.PrintText(kSeparatorLine, LineEnd::End);
}

}  // namespace

// Each part once, in the panel's colours; the parts' cells do not overlap.
void PendingPanel::Apply(Console& console) {
  if (clockPanel) DrawClockPanelCells(console, console.TimeOfDay());
  if (label != CallerLabel::None) {
    console.MoveCursor(12, 32);
    console.PrintText(label == CallerLabel::Searching ? kSearchingLabel : kCurrentCallerLabel,
                      LineEnd::Open);
  }
  Values(console);
  for (int i = 0; i < callerNumbers.count; ++i) {
    console.MoveCursor(12, 49);
    console.PrintNumber(callerNumbers.values[i], LineEnd::End);
  }
  for (int i = 0; i < processedCounts.count; ++i)
    PrintProcessedCount(console, processedCounts.values[i]);
  Labels(console);
  if (lastDate.written) ShowTextField(console, 12, 4, kLastDateLabel, lastDate.Shown());
  if (processedLabels) {
    console.MoveCursor(11, 60);
    console.PrintText("PROCESSED:", LineEnd::End);
    console.MoveCursor(13, 1);
    console.PrintText(kSeparatorLine, LineEnd::End);
  }
  console.MoveCursor(cursorRow, 1);
  *this = {};
}

// The pending drawing, for an element that may be put off: a display shows
// the screen and the panel's colours are in force. Its values are noted
// before anything else draws, so the console applies them in time.
PendingPanel* ConsoleScreen::PutOff() {
  if (!console_.Shown() || ColorsInForce(console_) != Attribute(kLabelColor, kBoxBackground))
    return nullptr;
  console_.Defer(pending_);
  return &pending_;
}

void ConsoleScreen::DrawClockPanelNow() {
  console_.Settle();
  DrawClockPanelCells(console_, console_.TimeOfDay());
}

void ConsoleScreen::ShowTitleScreen() {
  if (Skipped()) return;
  console_.ClearScreen();
  Labels(console_);
  console_.MoveCursor(1, 1);
  console_.PrintText(kTopLine, LineEnd::End);
  for (int i = 0; i < kMiddleLines; ++i) console_.PrintText(kMiddleLine, LineEnd::End);
  console_.PrintText(kBottomLine, LineEnd::End);
  for (const TitleLine& line : kTitleLines) {
    console_.MoveCursor(line.row, 3);
    PrintCentered(console_, line.text);
  }
  for (int row : kSeparatorRows) {
    console_.MoveCursor(row, 1);
    console_.PrintText(kSeparatorLine, LineEnd::End);
  }
  DrawClockPanel();
}

void PrintCentered(Console& console, std::string_view text) {
  // INT((75 - L) / 2): the floor, so a text of 75 or more gets no blanks.
  const int room = 75 - static_cast<int>(text.size());
  if (room > 0) console.PrintBlanks(room / 2);
  console.PrintText(text, LineEnd::End);
}

void ConsoleScreen::DrawClockPanel() {
  if (Skipped()) return;
  if (PendingPanel* pending = PutOff()) {
    pending->clockPanel = true;
    pending->cursorRow = 24;
  } else {
    DrawClockPanelNow();
  }
  console_.ShowIfDue();
}

void ConsoleScreen::ShowStartInfo(std::string_view startDate, single startCaller) {
  if (Skipped()) return;
  ShowTextField(console_, 11, 4, "Starting Date:  ", startDate);
  ShowNumberField(console_, 11, 32, "Starting Caller #", startCaller);
  console_.ShowIfDue();
}

void ConsoleScreen::ShowSearching(single callerNumber) {
  if (Skipped()) return;
  const int length = WholePrintedLength(callerNumber);
  PendingPanel* pending = length > 0 ? PutOff() : nullptr;
  if (pending) {
    pending->label = PendingPanel::CallerLabel::Searching;
    pending->callerNumbers.Add(callerNumber, length);
    pending->cursorRow = 13;
  } else {
    ShowSearchingNow(console_, callerNumber);
  }
  console_.ShowIfDue();
}

// Called for every caller record with new numbers; the clock panel first.
void ConsoleScreen::ShowCurrentCaller(single callerNumber, single processedCount) {
  if (Skipped()) return;
  const int callerLength = WholePrintedLength(callerNumber);
  const int processedLength = WholePrintedLength(processedCount);
  PendingPanel* pending = callerLength > 0 && processedLength > 0 ? PutOff() : nullptr;
  if (pending) {
    pending->clockPanel = true;
    pending->label = PendingPanel::CallerLabel::Current;
    pending->callerNumbers.Add(callerNumber, callerLength);
    pending->processedCounts.Add(processedCount, processedLength);
    pending->processedLabels = true;
    pending->cursorRow = 14;
  } else {
    DrawClockPanelNow();
    ShowCurrentCallerNow(console_, callerNumber, processedCount);
  }
  console_.ShowIfDue();
}

void ConsoleScreen::ShowLastDate(std::string_view lastDate) {
  if (Skipped()) return;
  PendingPanel* pending = lastDate.size() <= PendingText::kRoom ? PutOff() : nullptr;
  if (pending) {
    pending->lastDate.Add(lastDate);
    pending->cursorRow = 13;
  } else {
    ShowTextField(console_, 12, 4, kLastDateLabel, lastDate);
  }
  console_.ShowIfDue();
}

}  // namespace clogstat
