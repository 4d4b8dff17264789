/*
 * Draws text into a ScreenModel, which holds the cells, the cursor and the current colours.
 * Printing goes through Put, one cell at a time, and the display hears of a change once per call,
 * after the model is complete. A new colour touches no cell already drawn and is not reported by
 * itself. Without a display the model is still kept up to date.
 */
#include "platform/console.h"

#include <cstdio>

#include "textio/number_format.h"

namespace clogstat {

void Console::ClearScreen() {
  // The bound is strict: the bottom row, kRows, keeps its contents.
  for (int row = 1; row < ScreenModel::kRows; ++row)
    for (int column = 1; column <= ScreenModel::kColumns; ++column)
      model_.At(row, column) = Cell{' ', model_.foreground, model_.background};
  MoveCursor(1, 1);
}

void Console::SetColors(int foreground, int background) {
  // Only the low four bits count, so 17 becomes 1.
  model_.foreground = static_cast<std::uint8_t>(foreground & 15);
  model_.background = static_cast<std::uint8_t>(background & 15);
}

void Console::MoveCursor(int row, int column) {
  model_.cursorRow = row;
  model_.cursorColumn = column;
  Changed();
}

// A character past column 80 goes on at the start of the next row; the
// bottom row never scrolls.
void Console::Put(std::uint8_t character) {
  // The wrap waits for the next character. A text that fills the row leaves the cursor one past
  // the last column, so a line end after it moves down one row, not two.
  if (model_.cursorColumn > ScreenModel::kColumns) {
    model_.cursorColumn = 1;
    if (model_.cursorRow < ScreenModel::kRows) ++model_.cursorRow;
  }
  model_.At(model_.cursorRow, model_.cursorColumn++) =
      Cell{character, model_.foreground, model_.background};
}

void Console::PrintText(std::string_view text, LineEnd lineEnd) {
  for (char c : text) Put(static_cast<std::uint8_t>(c));
  if (lineEnd == LineEnd::End) {
    model_.cursorColumn = 1;
    if (model_.cursorRow < ScreenModel::kRows) ++model_.cursorRow;
  }
  Changed();
}

void Console::PrintNumber(single value, LineEnd lineEnd) {
  PrintText(FormatPrintedNumber(value), lineEnd);
}

void Console::PrintBlanks(int count) {
  if (count <= 0) return;
  // A count of 85 gives 5 blanks, and 80 gives none.
  PrintText(Text(static_cast<std::size_t>(count % 80), ' '), LineEnd::Open);
}

Text Console::TimeOfDay() {
  const LocalTime now = clock_.Now();
  // 23:59:59 with 50 hundredths makes 86400 seconds, shown as 24:00:00, since the hour is not
  // taken modulo 24.
  int seconds = now.hour * 3600 + now.minute * 60 + now.second + (now.hundredths >= 50 ? 1 : 0);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60,
                seconds % 60);
  return text;
}

void Console::Flush() {
  if (display_) display_->Flush(model_);
}

void Console::Changed() {
  if (display_) display_->Changed(model_);
}

}  // namespace clogstat
