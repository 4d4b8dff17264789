#pragma once
// The console operations of the program, acting on the screen model, which
// a display shows when there is one.
//
// While a display shows the model, a screen element may put its drawing off
// (nobody sees the states between two refreshes): the console applies it
// before any later operation, before a refresh and before Flush, so the
// model shown is always the one that drawing at once would give.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/screen_model.h"
#include "text/line_end.h"
#include "text/number.h"
#include "text/text.h"

namespace clogstat {

class Console;

// Drawing put off; Apply performs it with console operations.
class DeferredDrawing {
 public:
  virtual void Apply(Console& console) = 0;

 protected:
  ~DeferredDrawing() = default;
};

class Console {
 public:
  Console(Clock& clock, Display* display) : clock_(clock), display_(display) {}

  // Rows 1 to 24 become blanks in the current colours (row 25 keeps its
  // content); the cursor goes to row 1, column 1.
  void ClearScreen();
  // Foreground and background 0 to 15; higher bits are dropped.
  void SetColors(int foreground, int background);
  // Row 1 to 25, column 1 to 80; a position outside is brought to the edge.
  void MoveCursor(int row, int column);
  // One cell per byte in the current colours, the cursor left after the
  // text; with LineEnd::End it then goes to column 1 of the next row. A text
  // that would pass column 80 goes on at column 1 of the next row, as on the
  // DOS console; nothing ever scrolls, so on row 25 the rest is dropped and a
  // line end stays on row 25.
  void PrintText(std::string_view text, LineEnd lineEnd);
  // FormatPrintedNumber of the value, written as by PrintText.
  void PrintNumber(single value, LineEnd lineEnd);
  // count modulo 80 blanks; none for a negative count.
  void PrintBlanks(int count);
  // "HH:MM:SS"; hundredths of 50 or more count as one more second, carried
  // into minutes and hours, so the last half second of a day shows 24:00:00.
  // The text stays until the next call.
  std::string_view TimeOfDay();
  // Shows the model exactly on the display, if any.
  void Flush();
  // After a Flush the program wrote lines of its own at the cursor; what
  // follows comes below the drawing on the display, if any.
  void Leave(int linesWritten) {
    if (display_) display_->Leave(linesWritten);
  }

  // Whether a display shows the model, so that drawing may be put off.
  bool Shown() const { return display_ != nullptr; }
  // The drawing is applied before the next operation, refresh or Flush.
  void Defer(DeferredDrawing& drawing) { deferred_ = &drawing; }
  // Applies the drawing put off, if any.
  void Settle() {
    if (deferred_) std::exchange(deferred_, nullptr)->Apply(*this);
  }
  // Brings the display up to the model when a refresh is due; screen
  // elements ask after every call, and the display is asked once in
  // kCallsPerQuestion: its clock costs more than an element that only notes
  // its values.
  static constexpr int kCallsPerQuestion = 16;
  void ShowIfDue() {
    if (display_ && --callsToQuestion_ == 0) AskDisplay();
  }

  // Without the drawing put off, if any: Settle first.
  const ScreenModel& model() const { return model_; }
  // Moves on whenever a write or a clearing reaches the row: a screen element
  // that finds the versions of its rows as it left them knows that its
  // drawing still stands.
  std::uint32_t RowVersion(int row) const { return rowVersions_[row - 1]; }

 private:
  void Write(std::string_view bytes);
  void NextRow();
  void AskDisplay();

  Clock& clock_;
  Display* display_;
  DeferredDrawing* deferred_ = nullptr;
  int callsToQuestion_ = 1;
  ScreenModel model_;
  std::array<std::uint32_t, ScreenModel::kRows> rowVersions_{};
  // The last time of day formatted, as seconds since midnight and as text.
  int timeShown_ = -1;
  char timeText_[8] = {'0', '0', ':', '0', '0', ':', '0', '0'};
};

}  // namespace clogstat
