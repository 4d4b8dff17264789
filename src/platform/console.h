#pragma once
// The console operations of the program, acting on the screen model and
// passed on to the display when there is one.

#include <string_view>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/screen_model.h"
#include "textio/line_end.h"
#include "textio/number.h"
#include "textio/text.h"

namespace clogstat {

class Console {
 public:
  Console(Clock& clock, Display* display) : clock_(clock), display_(display) {}

  // Rows 1 to 24 become blanks in the current colours; the cursor goes home.
  void ClearScreen();
  void SetColors(int foreground, int background);
  void MoveCursor(int row, int column);
  void PrintText(std::string_view text, LineEnd lineEnd);
  void PrintNumber(single value, LineEnd lineEnd);
  // count modulo 80 blanks; none for a negative count.
  void PrintBlanks(int count);
  // "HH:MM:SS", hundredths of 50 or more rounded up (the hour may show 24).
  Text TimeOfDay();
  // Shows the model exactly on the display, if any.
  void Flush();

  const ScreenModel& model() const { return model_; }

 private:
  void Put(std::uint8_t character);
  void Changed();

  Clock& clock_;
  Display* display_;
  ScreenModel model_;
};

}  // namespace clogstat
