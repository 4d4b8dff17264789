/*
 * Console operations turn text, colours and cursor moves into cells of the 80x25 screen model. An
 * operation that changes the model calls Settle first; Settle clears the pending pointer before
 * Apply runs, so the operations Apply calls in turn do not apply it again. Text goes from
 * PrintText to Write, which crosses rows with NextRow. The display gets the model in Flush or,
 * when it says a refresh is due, in AskDisplay.
 */
#include "screen/console.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/number_format.h"

namespace clogstat {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kColumns = ScreenModel::kColumns;

constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == kColumns);

}  // namespace

void Console::ClearScreen() {
  Settle();
  const int cleared = (kRows - 1) * kColumns;
  std::fill_n(model_.characters.begin(), cleared, ' ');
  std::fill_n(model_.attributes.begin(), cleared, Attribute(model_.foreground, model_.background));
  for (int row = 0; row < kRows - 1; ++row) ++rowVersions_[row];
  MoveCursor(1, 1);
}

void Console::SetColors(int foreground, int background) {
  Settle();
  model_.foreground = static_cast<std::uint8_t>(foreground & 15);
  model_.background = static_cast<std::uint8_t>(background & 15);
}

void Console::MoveCursor(int row, int column) {
  Settle();
  model_.cursorRow = std::clamp(row, 1, kRows);
  model_.cursorColumn = std::clamp(column, 1, kColumns);
}

void Console::PrintText(std::string_view text, LineEnd lineEnd) {
  Settle();
  Write(text);
  if (lineEnd == LineEnd::End) NextRow();
}

void Console::PrintNumber(single value, LineEnd lineEnd) {
  PrintText(FormatPrintedNumber(value), lineEnd);
}

void Console::PrintBlanks(int count) {
  if (count < 0) return;
  // The remainder is at most 79, so it stays within the 80 blanks: 85 prints 5, and 80 prints
  // none.
  PrintText(kBlanks.substr(0, static_cast<std::size_t>(count % kColumns)), LineEnd::Open);
}

std::string_view Console::TimeOfDay() {
  const LocalTime now = clock_.Now();
  const int seconds =
      now.hour * 3600 + now.minute * 60 + now.second + (now.hundredths >= 50 ? 1 : 0);
  if (seconds != timeShown_) {
    // 23:59:59.50 gives 86399 + 1 = 86400 seconds, hence 24, 0 and 0. The colons in timeText_ are
    // left as they are.
    const int parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    for (int i = 0; i < 3; ++i) {
      timeText_[3 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
      timeText_[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    }
    timeShown_ = seconds;
  }
  return {timeText_, sizeof timeText_};
}

void Console::Flush() {
  Settle();
  if (display_) display_->Flush(model_);
}

void Console::AskDisplay() {
  callsToQuestion_ = kCallsPerQuestion;
  // Asked before Settle, so a drawing put off stays put off while no refresh is due.
  if (!display_->Due()) return;
  Settle();
  display_->Refresh(model_);
}

// Row by row, each part a block copy. A write that fills column 80 leaves
// the cursor at column 81; the next byte starts a new row.
void Console::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (model_.cursorColumn > kColumns) {
      // The cursor stays at column 81, so further text is dropped too until a move or a line end.
      if (model_.cursorRow == kRows) return;  // the bottom row never scrolls
      NextRow();
    }
    // At least 1, as the cursor is at column 80 or less here; column 79 leaves room for 2.
    const std::size_t room = static_cast<std::size_t>(kColumns + 1 - model_.cursorColumn);
    const std::size_t count = std::min(room, bytes.size());
    const int at = ScreenModel::Index(model_.cursorRow, model_.cursorColumn);
    std::memcpy(&model_.characters[at], bytes.data(), count);
    std::memset(&model_.attributes[at], Attribute(model_.foreground, model_.background), count);
    ++rowVersions_[model_.cursorRow - 1];
    model_.cursorColumn += static_cast<int>(count);
    bytes.remove_prefix(count);
  }
}

void Console::NextRow() {
  model_.cursorColumn = 1;
  if (model_.cursorRow < kRows) ++model_.cursorRow;
}

}  // namespace clogstat
